-- The base of every screen of the first scene: each method the engine calls on a screen's script
-- object, defined here once with what it is for. A screen class (ScreenClass below) finds these
-- defaults and defines again only the ones it acts on.

Screen = {}
Screen.__index = Screen

-- A screen class: Class(className, screen) makes the screen's script object, as
-- CreateScriptedScreen and LoadScene call it, and runs its Build when it has one.
function ScreenClass()
    local class = {}
    class.__index = class
    return setmetatable(class, {
        __index = Screen,
        __call = function(cls, className, screen)
            local self = setmetatable({ className = className, screen = screen }, cls)
            if self.Build then
                self:Build()
            end
            return self
        end,
    })
end

-- A picture only to be seen: registered objects take the mouse before the screen's buttons.
function Screen:Picture(name, path, x, y, z)
    local picture = self.screen:CreateObject(name, CreateAnimationByPathStr(path), x, y, z, 0, 1, 1)
    picture:SetAcceptUserInput(false)
    return picture
end

-- A button of the screen with its caption from the string tables; a click calls self[action].
function Screen:Button(name, textKey, x, y, action)
    local button = CreateButton(CreateAnimationByPathStr("assets/Texture/button.png"),
        CreateAnimationByPathStr("assets/Texture/button_over.png"),
        CreateAnimationByPathStr("assets/Texture/button_down.png"), name, self.screen)
    button:AttachTo(self.screen)
    button:SetXY(x, y)
    button:SetZ(20)
    local caption = button:GetCaption()
    caption:SetFont("assets/Fonts/Text.fnt")
    caption:SetTextAlignment(4 + 64) -- centred both ways: one horizontal and one vertical value
    caption:SetText(GetString(textKey))
    button:AddAction(action, self)
    return button
end

-- A text of the screen, centred on its place.
function Screen:Text(font, text, x, y, z, colour)
    local object = CreateTextObject(font, text)
    object:AttachTo(self.screen)
    object:SetXY(x, y)
    object:SetZ(z)
    object:SetTextAlignment(4 + 64)
    object:SetColor(colour)
    return object
end

-- The screen was shown or hidden by its Show or Hide method.
function Screen:OnShow() end
function Screen:OnHide() end
-- The screen became the current one, or another screen became current over it.
function Screen:OnGainFocus() end
function Screen:OnLostFocus() end
-- The screen is destroyed (className: the name it was made with).
function Screen:OnDestroy(className) end

-- Every frame while the screen runs; false from MouseCallbacksAllowed keeps the mouse events
-- below from being called this frame.
function Screen:MouseCallbacksAllowed() return true end
function Screen:OnUpdate(dt) end

-- The mouse over the screen's registered objects (made by CreateObject).
function Screen:OnMouseMove(position, previous) end
function Screen:OnObjectMouseEnter(object) end
function Screen:OnObjectMouseLeave(object) end
function Screen:CanUpdateCursorOverObject(name) return true end
function Screen:OnUpdateCursorOverObject(name) end
function Screen:OnObjectMouseDown(object) end
function Screen:OnObjectMouseUp(object) end
function Screen:OnObjectRightMouseDown(object) end
function Screen:OnObjectRightMouseUp(object) end
-- Any click on the screen; object is the registered object under the mouse, or nil.
function Screen:OnMouseDown(object) end
function Screen:OnMouseUp(object) end
function Screen:OnRightMouseDown(object) end
function Screen:OnRightMouseUp(object) end
function Screen:OnMouseWheelRotate(notches, object) end

-- The mouse over the screen's widgets and buttons, and their actions.
function Screen:OnWidgetMouseEnter(widget) end
function Screen:OnWidgetMouseLeave(widget) end
function Screen:OnBeforeSendWidgetAction(widget) end
function Screen:OnAfterSendWidgetAction(widget) end
function Screen:OnButtonPress(button) end
function Screen:OnButtonDepress(button) end
function Screen:OnButtonMouseEnter(button) end
function Screen:OnButtonMouseLeave(button) end
