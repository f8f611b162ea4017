-- Particle effects laid over a scene: each is a particle system of the scene's screen at a place
-- of the scene, kept for a while and then let go, so that its last particles fade before it is
-- destroyed. The scene calls Sparkles.Update every frame.
Sparkles = {
    sprite = "assets/Texture/Particles/spark.png",
    -- How long the particles of a stopped effect live on before it is destroyed.
    fadeSeconds = 1.2,
}

local kZ = 35

-- A new effect from the particle file at (x, y) of the scene, emitting for the given seconds
-- (nil: until Sparkles.Stop).
function Sparkles.Start(scene, file, x, y, seconds)
    local system = CreateParticleSystemObject(file, CreateAnimationByPathStr(Sparkles.sprite))
    if not system then
        return nil
    end
    system:AttachTo(scene.screen)
    system:SetXY(x, y)
    system:SetZ(kZ)
    system:SetGeneration(true)
    local effect = { system = system, left = seconds }
    scene.sparkles = scene.sparkles or {}
    table.insert(scene.sparkles, effect)
    return effect
end

-- Ends the emission; the effect goes once its particles have faded.
function Sparkles.Stop(effect)
    if effect.left == nil or effect.left > 0 then
        effect.left = 0
    end
end

function Sparkles.Update(scene, dt)
    local effects = scene.sparkles or {}
    for i = #effects, 1, -1 do
        local effect = effects[i]
        if effect.left ~= nil then
            effect.left = effect.left - dt
            if effect.left <= 0 and not effect.stopped then
                effect.stopped = true
                effect.system:SetGeneration(false)
            end
            if effect.left <= -Sparkles.fadeSeconds then
                effect.system:Destroy()
                table.remove(effects, i)
            end
        end
    end
end

-- Every effect of the scene goes at once (a scene covered by another is not updated, and its
-- particles would stand still).
function Sparkles.Clear(scene)
    for _, effect in ipairs(scene.sparkles or {}) do
        effect.system:Destroy()
    end
    scene.sparkles = {}
end

-- How many effects the scene shows at the moment.
function Sparkles.Count(scene)
    return #(scene.sparkles or {})
end

-- The golden spray where a hidden object is found, thrown once.
function Sparkles.Burst(scene, object)
    return Sparkles.Start(scene, "assets/Particles/find.psi", object:GetX(), object:GetY(), 0.2)
end
