-- LÖVE 11 runs this beside bench_objects: the window the engine's benchmark opens, without vsync.
function love.conf(t)
    t.window.width = 1366
    t.window.height = 768
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
end
