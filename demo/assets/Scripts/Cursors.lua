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

-- Asked only of a cursor with a start picture, which none of the demo's has.
function DemoCursors:GetStartCursorAngle(name) return self:GetCursorAngle(name) end
function DemoCursors:GetStartCursorScaleX(name) return self:GetCursorScaleX(name) end
function DemoCursors:GetStartCursorScaleY(name) return self:GetCursorScaleY(name) end
function DemoCursors:GetStartCursorDeltaX(name) return self:GetCursorDeltaX(name) end
function DemoCursors:GetStartCursorDeltaY(name) return self:GetCursorDeltaY(name) end
function DemoCursors:GetStartCursorColor(name) return self:GetCursorColor(name) end

local cursors = DemoCursors()

-- The engine asks for the script's cursor manager while it starts.
function GetCursorManager()
    return cursors
end
