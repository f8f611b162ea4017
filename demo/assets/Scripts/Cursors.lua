-- The demo's own cursors, drawn by the engine: an arrow, and a ring over things to click. Every
-- other cursor the engine knows is the arrow.
DemoCursors = Class()

local kRingCursors = { CursorHand = true, CursorHold = true, CursorAssistantHand = true }

function DemoCursors:RegisterCursors()
end

function DemoCursors:CreateCursorAnimation(name)
    if kRingCursors[name] then
        return CreateAnimationByPathStr("assets/Texture/Cursors/ring.png")
    end
    local arrow = CreateAnimationByPathStr("assets/Texture/Cursors/arrow.png")
    arrow:SetHotSpot(2, 2)
    return arrow
end

function DemoCursors:CreateStartCursorAnimation(name)
    return nil
end

function DemoCursors:GetCursorAngle(name) return 0 end
function DemoCursors:GetCursorScaleX(name) return 1 end
function DemoCursors:GetCursorScaleY(name) return 1 end
function DemoCursors:GetCursorDeltaX(name) return 0 end
function DemoCursors:GetCursorDeltaY(name) return 0 end
function DemoCursors:GetCursorColor(name) return "FFFFFFFF" end

local cursors = DemoCursors()

-- The engine asks for the script's cursor manager while it starts.
function GetCursorManager()
    return cursors
end
