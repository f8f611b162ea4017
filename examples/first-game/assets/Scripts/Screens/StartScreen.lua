-- The first game's only screen: a picture over the whole window and a Quit button.
-- CreateScriptedScreen("StartScreen", <this file>) runs this file, then calls
-- StartScreen("StartScreen", screen) for the screen's script object, whose methods the engine
-- calls on the screen's events. Each method below is called; none may be left out.

StartScreen = {}
StartScreen.__index = StartScreen

local kButtonCentre = 4 + 64 -- the caption's alignment: centred (4) across and (64) down

setmetatable(StartScreen, {
    __call = function(class, className, screen)
        local self = setmetatable({ screen = screen }, class)
        self:Build()
        return self
    end,
})

function StartScreen:Build()
    -- Registered objects take the mouse in front of the screen's buttons: the picture must not,
    -- or it would take the button's clicks.
    local picture = self.screen:CreateObject("Picture",
        CreateAnimationByPathStr("assets/Texture/picture.png"), SCR_W / 2, SCR_H / 2, 1, 0, 1, 1)
    picture:SetAcceptUserInput(false)

    local button = CreateButton(CreateAnimationByPathStr("assets/Texture/button.png"),
        CreateAnimationByPathStr("assets/Texture/button_over.png"),
        CreateAnimationByPathStr("assets/Texture/button_down.png"), "Quit", self.screen)
    button:AttachTo(self.screen)
    button:SetXY(SCR_W / 2, SCR_H / 2)
    button:SetZ(10)
    local caption = button:GetCaption()
    caption:SetFont("assets/Fonts/Text.fnt")
    caption:SetTextAlignment(kButtonCentre)
    caption:SetText("Quit")
    -- A click calls self:OnQuit().
    button:AddAction("OnQuit", self)
end

function StartScreen:OnQuit()
    LogInfo("Quit")
    ENGINE:Exit()
end

-- The screen was shown or hidden, became the current screen or stopped being it.
function StartScreen:OnShow() end
function StartScreen:OnHide() end
function StartScreen:OnGainFocus() end
function StartScreen:OnLostFocus() end
-- The screen is destroyed (className: the name it was created with).
function StartScreen:OnDestroy(className) end

-- Every frame while the screen runs; false from MouseCallbacksAllowed keeps the mouse events
-- below from being called this frame.
function StartScreen:MouseCallbacksAllowed() return true end
function StartScreen:OnUpdate(dt) end

-- The mouse over the screen's registered objects (made by CreateObject).
function StartScreen:OnMouseMove(position, previous) end
function StartScreen:OnObjectMouseEnter(object) end
function StartScreen:OnObjectMouseLeave(object) end
function StartScreen:CanUpdateCursorOverObject(name) return true end
function StartScreen:OnUpdateCursorOverObject(name) end
function StartScreen:OnObjectMouseDown(object) end
function StartScreen:OnObjectMouseUp(object) end
function StartScreen:OnObjectRightMouseDown(object) end
function StartScreen:OnObjectRightMouseUp(object) end
-- Any click on the screen; object is the registered object under the mouse, or nil.
function StartScreen:OnMouseDown(object) end
function StartScreen:OnMouseUp(object) end
function StartScreen:OnRightMouseDown(object) end
function StartScreen:OnRightMouseUp(object) end
function StartScreen:OnMouseWheelRotate(notches, object) end

-- The mouse over the screen's widgets and buttons, and their actions.
function StartScreen:OnWidgetMouseEnter(widget) end
function StartScreen:OnWidgetMouseLeave(widget) end
function StartScreen:OnBeforeSendWidgetAction(widget) end
function StartScreen:OnAfterSendWidgetAction(widget) end
function StartScreen:OnButtonPress(button) end
function StartScreen:OnButtonDepress(button) end
function StartScreen:OnButtonMouseEnter(button) end
function StartScreen:OnButtonMouseLeave(button) end
