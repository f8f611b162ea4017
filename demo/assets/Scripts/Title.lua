-- The main menu's animated title: a composition of picture layers on one six-second loop around
-- the title text. Two lanterns swing from their handles in opposite phase over glows that
-- breathe, and a star flies from one lantern to the other in an arc over the title and back,
-- turning as it goes.
Title = {}

local PROPERTY_X = 0
local PROPERTY_Y = 1
local PROPERTY_ANGLE = 2
local PROPERTY_OPACITY = 3
local PROPERTY_SCALE = 4

local kLoop = 6
local kLanternOffset = 420
local kTitleY = 150

-- Keys of the property at the times, the values smoothly joined.
local function Keys(layer, property, times, values)
    local effector = layer:GetEffector()
    for i, time in ipairs(times) do
        effector:AddKey(property, time, values[i])
    end
    effector:SetSmoothMode(property, true)
end

-- A picture layer placed by its hot spot, (hotX, hotY) of the picture.
local function Layer(composition, name, path, x, y, hotX, hotY)
    local layer = ScriptCreateAELayer(CreateAnimationByPathStr(path), name)
    layer:SetHotSpot(hotX, hotY)
    layer:SetXY(x, y)
    composition:AddLayer(layer)
    return layer
end

local function Lantern(composition, side, x)
    local glow = Layer(composition, side .. "Glow", "assets/Texture/Title/glow.png", x, kTitleY - 2, 128, 128)
    local half = kLoop / 2
    local first, second = 0.55, 1
    if side == "Right" then
        first, second = 1, 0.55
    end
    Keys(glow, PROPERTY_OPACITY, { 0, half, kLoop }, { first, second, first })
    Keys(glow, PROPERTY_SCALE, { 0, half, kLoop }, { 0.6 + 0.3 * first, 0.6 + 0.3 * second, 0.6 + 0.3 * first })
    -- The lantern hangs from its handle's ring and swings about it.
    local lantern = Layer(composition, side .. "Lantern", "assets/Texture/Title/lantern.png", x, kTitleY - 60, 100, 14)
    local swing = side == "Left" and 7 or -7
    Keys(lantern, PROPERTY_ANGLE, { 0, half / 2, half, 3 * half / 2, kLoop }, { 0, swing, 0, -swing, 0 })
end

-- The title's composition on the screen, playing in a loop below the screen's texts (z 10).
function Title.Create(screen, cx)
    local composition = CreateAEComposition()
    Lantern(composition, "Left", cx - kLanternOffset)
    Lantern(composition, "Right", cx + kLanternOffset)
    local star = Layer(composition, "Star", "assets/Texture/Title/star.png", cx, kTitleY, 32, 32)
    local half = kLoop / 2
    local from, to = cx - kLanternOffset + 40, cx + kLanternOffset - 40
    Keys(star, PROPERTY_X, { 0, half, kLoop }, { from, to, from })
    Keys(star, PROPERTY_Y, { 0, half / 2, half, 3 * half / 2, kLoop },
        { kTitleY - 70, kTitleY - 120, kTitleY - 70, kTitleY - 20, kTitleY - 70 })
    Keys(star, PROPERTY_ANGLE, { 0, kLoop }, { 0, 720 })
    Keys(star, PROPERTY_SCALE, { 0, half / 2, half, 3 * half / 2, kLoop }, { 0.8, 1.1, 0.8, 1.1, 0.8 })
    composition:SetDuration(kLoop)
    composition:SetCyclic(true)
    composition:SetDestroysOnEnd(false)
    composition:AttachTo(screen)
    composition:SetZ(5)
    composition:Play()
    return composition
end
