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

-- The engine calls this when a track that does not loop comes to its end. The theme loops, but a
-- game that had lost the focus gets its music back without the loop: the theme ends once, and
-- starts again from here.
function PlayRandomMusic(name, ended)
    DemoLog("Music ended: " .. tostring(name))
    Music.Start()
end
