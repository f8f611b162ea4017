-- The benchmark's scene: N pictures spread over the screen, every one turned anew each frame.
-- Each picture shows an animation of its own, made from the picture file the program hands in.
pictures = {}
angle = 0

function Setup(count, width, height, path)
    for i = 0, count - 1 do
        local picture = CreatePicture(CreateAnimationByPathStr(path))
        picture:SetXY((i * 37) % width, (i * 91) % height)
        pictures[#pictures + 1] = picture
    end
end

function OnUpdate(dt)
    angle = angle + dt * 90
    for i = 1, #pictures do
        pictures[i]:SetAngle(angle + i * 0.5)
    end
end
