-- The hint lamp's light: a trail of sparkles flies from the lamp to a hidden object that is still
-- to be found, glitters over it for a while, and the object is found for the player as the light
-- arrives (unless the player found it during the flight).
Hints = {
    file = "assets/Particles/hint.psi",
    flightSeconds = 0.7,
    glitterSeconds = 2.5,
}

local PROPERTY_X = 0
local PROPERTY_Y = 1

-- The object the lamp shows: the one the engine's hint finds, that is the first hidden object of
-- the scene, in the order the scene made them, whose task still has something to find; then the
-- first name that task still has to find. Nil when everything is found.
function Hints.Pick(scene)
    local screen = scene.screen
    for _, object in ipairs(scene.objects) do
        if screen:HasObject(object.name) and screen:IsHoTaskObject(object.name) then
            local names = screen:GetHoTaskByObjectName(object.name):GetHoTaskObjectNames()
            if names:size() > 0 then
                return names:get(0)
            end
        end
    end
    return nil
end

-- Sends the light from (x, y) to the object to find; false when there is none.
function Hints.Show(scene, x, y)
    local target = Hints.Pick(scene)
    if not target then
        return false
    end
    local object = scene.screen:GetObject(target)
    local light = Sparkles.Start(scene, Hints.file, x, y, Hints.flightSeconds + Hints.glitterSeconds)
    if light then
        local effector = light.system:CreateEffector()
        effector:AddKey(PROPERTY_X, 0, x)
        effector:AddKey(PROPERTY_X, Hints.flightSeconds, object:GetX())
        effector:AddKey(PROPERTY_Y, 0, y)
        effector:AddKey(PROPERTY_Y, Hints.flightSeconds, object:GetY())
        effector:Play()
    end
    scene.hintFlight = { target = target, left = Hints.flightSeconds }
    if LogInfo then
        LogInfo("Hint shows " .. target .. " in " .. scene.sceneName)
    end
    return true
end

function Hints.Update(scene, dt)
    local flight = scene.hintFlight
    if not flight then
        return
    end
    flight.left = flight.left - dt
    if flight.left > 0 then
        return
    end
    scene.hintFlight = nil
    -- A scene covered by another (its close-up) meanwhile keeps its objects for the player.
    if Screens.Current() == scene and Hints.Pick(scene) == flight.target then
        scene.screen:FindRandomHoTaskObject()
    end
end
