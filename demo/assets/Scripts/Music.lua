-- The theme plays in a loop from the start; switching the music off sets the player's music
-- volume to 0, so the choice is kept with the player.
Music = { name = "theme", volume = 0.6 }

function Music.Load()
    AM:LoadMusic(Music.name, "assets/Music/theme.ogg")
end

function Music.Start()
    AM:PlayMusic(Music.name, true)
    AM:SetCurrentMusicCyclic(true)
end

function Music.SetOn(on)
    GM:SetMusicVolume(on and Music.volume or 0)
end
