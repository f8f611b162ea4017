-- The lantern garden: four objects moved by effectors over their own background, gold sparkles
-- carried by the star, a burst of particles and a chime when an object is clicked, and an orb
-- drawn through the "wave" shader.
Garden = Class(BaseScreen)

PROPERTY_X = 0
PROPERTY_Y = 1
PROPERTY_ANGLE = 2
PROPERTY_OPACITY = 3
PROPERTY_SCALE = 4
EFFECTOR_LOOP = 4
EFFECTOR_PING_PONG = 2

local kBurstSeconds = 1.6

-- One looping effector of the object that swings the property between two values.
local function Swing(object, property, from, to, period)
    local effector = object:CreateEffector()
    effector:AddHarmoniouslyChangingLoopPropertyKeys(property, from, to, period, 24)
    effector:SetSmoothMode(property, true)
    effector:Play()
    return effector
end

-- One looping effector that runs the property from one value to another and starts again.
local function Run(object, property, from, to, seconds)
    local effector = object:CreateEffector()
    effector:AddKey(property, 0, from)
    effector:AddKey(property, seconds, to)
    effector:SetMode(EFFECTOR_LOOP)
    effector:Play()
    return effector
end

function Garden:Build()
    self.time = 0
    self.bursts = {}
    self:Backdrop("GardenBackground", "assets/Texture/Garden/background.png", SCR_W / 2, SCR_H / 2, 0, 1, 1)
    Fireflies.Create(self.screen, 260, 520, 1, 2)
    Fireflies.Create(self.screen, SCR_W - 300, 470, 1, 1.6)
    self:Text(Fonts.title, "GARDEN_TITLE", SCR_W / 2, 70, 30, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self:Text(Fonts.text, "GARDEN_HINT", SCR_W / 2, SCR_H - 40, 30, ALIGN_CENTER + ALIGN_MIDDLE, "FFE0F0FF")

    local star = self:GardenObject("star", "OBJECT_STAR", 683, 300)
    Swing(star, PROPERTY_X, 420, 946, 9)
    Swing(star, PROPERTY_Y, 220, 420, 5.5)
    Run(star, PROPERTY_ANGLE, 0, 360, 6)
    star:AddParticleSystem("assets/Particles/sparkles.psi",
        CreateAnimationByPathStr("assets/Texture/Particles/spark.png"), false, 1)

    local gem = self:GardenObject("gem", "OBJECT_GEM", 300, 520)
    Swing(gem, PROPERTY_SCALE, 0.85, 1.2, 2.4)

    local moon = self:GardenObject("moon", "OBJECT_MOON", 1060, 500)
    Swing(moon, PROPERTY_ANGLE, -25, 25, 3.2)
    Swing(moon, PROPERTY_OPACITY, 0.6, 1, 4)

    local orb = self:GardenObject("orb", "OBJECT_ORB", 683, 560)
    Swing(orb, PROPERTY_Y, 540, 590, 2.8)
    orb:GetAnimation():SetShader("wave")
    self.wave = ENGINE:GetShaderManager():GetShader("wave")

    self:Button("GardenBack", 190, 70, "BACK", nil, "OnBack")
end

function Garden:GardenObject(name, tooltipKey, x, y)
    local object = self:Picture(name, "assets/Texture/Garden/" .. name .. ".png", x, y, 10)
    self:SetTooltip(object:GetTooltip(), tooltipKey)
    return object
end

function Garden:OnObjectMouseEnter(object)
    CursorManager:SetCustomCursor("CursorHand")
end

function Garden:OnObjectMouseLeave(object)
    CursorManager:SetCustomCursor("CursorDefault")
end

function Garden:OnObjectMouseDown(object)
    local burst = object:AddParticleSystem("assets/Particles/burst.psi",
        CreateAnimationByPathStr("assets/Texture/Particles/spark.png"), false, 1)
    table.insert(self.bursts, { object = object, system = burst, left = kBurstSeconds })
    AM:PlaySound("chime")
end

function Garden:OnUpdate(dt)
    self.time = self.time + dt
    if self.wave then
        self.wave:SetUniformFloat("time", self.time)
        self.wave:SetUniformFloat("strength", 0.02)
    end
    for i = #self.bursts, 1, -1 do
        local burst = self.bursts[i]
        burst.left = burst.left - dt
        if burst.left <= 0 then
            burst.object:RemoveParticleSystem(burst.system)
            table.remove(self.bursts, i)
        end
    end
    if Screens.Current() == self and Screens.TakeKey(27) then
        self:Close()
    end
end

function Garden:OnBack()
    self:Close()
end
