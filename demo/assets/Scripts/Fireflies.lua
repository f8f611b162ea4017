-- Fireflies over a scene: the looping alpha movie of glowing motes, which never takes the mouse
-- from the scene's objects.
Fireflies = {}

function Fireflies.Create(screen, x, y, z, scale)
    local movie = CreateMovieObject("assets/Movies/fireflies.ogv", "", true)
    movie:AttachTo(screen)
    movie:SetXY(x, y)
    movie:SetZ(z)
    movie:SetScale(scale)
    movie:SetAcceptUserInput(false)
    movie:SetCyclic(true)
    movie:PlayMovie()
    return movie
end
