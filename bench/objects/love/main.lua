-- The same scene as objects.lua: N discs of S x S pixels spread over the screen, every one
-- turned anew each frame, for five seconds; prints "N=<n> S=<s> frames=<f> fps=<fps>".
local count, side = 10000, 64
local image, angle, frames, started, elapsed = nil, 0, 0, false, 0
local xs, ys = {}, {}

function love.load(arguments)
    side = tonumber(arguments[1]) or side
    count = tonumber(arguments[2]) or count
    local data = love.image.newImageData(side, side)
    local centre = side / 2
    data:mapPixel(function(x, y)
        local dx, dy = x + 0.5 - centre, y + 0.5 - centre
        if dx * dx + dy * dy <= centre * centre then
            return 0x40 / 255, 0xC0 / 255, 0xF0 / 255, 1
        end
        return 0, 0, 0, 0
    end)
    image = love.graphics.newImage(data)
    for i = 0, count - 1 do
        xs[i + 1] = (i * 37) % 1366
        ys[i + 1] = (i * 91) % 768
    end
end

function love.update(dt)
    if not started then
        started = true
        return
    end
    elapsed = elapsed + dt
    angle = angle + dt * 90
    if elapsed >= 5 then
        io.write(string.format("N=%d S=%d frames=%d fps=%.1f\n", count, side, frames, frames / elapsed))
        io.flush()
        love.event.quit()
    end
end

function love.draw()
    local rad = math.pi / 180
    for i = 1, count do
        love.graphics.draw(image, xs[i], ys[i], (angle + i * 0.5) * rad, 1, 1, side / 2, side / 2)
    end
    if started then
        frames = frames + 1
    end
end
