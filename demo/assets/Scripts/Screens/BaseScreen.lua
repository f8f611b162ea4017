-- The base of every screen of the demo. The engine makes a scripted screen's script object by
-- calling its class with (class name, screen) and then calls the methods below on it; each has a
-- default here that does nothing (or allows), so that a screen writes only what it needs.
-- Besides, it keeps the texts of the screen in the current language and makes the pictures,
-- texts and buttons every screen uses.
BaseScreen = Class()

ALIGN_LEFT = 0x01
ALIGN_RIGHT = 0x02
ALIGN_CENTER = 0x04
ALIGN_TOP = 0x10
ALIGN_MIDDLE = 0x40

-- An information line in the engine's log: what the player did and what the demo made of it,
-- for whoever follows the log (a tester, the end-to-end tests). The headless tests of the
-- scripts run without the engine's log.
function DemoLog(text)
    if LogInfo then
        LogInfo(text)
    end
end

Fonts = {
    text = "assets/Fonts/DemoText.fnt",
    title = "assets/Fonts/DemoTitle.fnt",
}

function BaseScreen:Init(className, screen)
    self.className = className
    self.screen = screen
    self.texts = {} -- text object -> key
    self.lineWidths = {} -- text object -> the width its text is wrapped to when wider
    self.screen:SetFadeSpeedMultiplier(4)
    self:Build()
    Texts.AddListener(self)
end

-- What the screen shows; made once when the screen is created.
function BaseScreen:Build()
end

-- Puts every text of the screen up again in the current language.
function BaseScreen:ApplyTexts()
    for textObject in pairs(self.texts) do
        self:PutText(textObject)
    end
end

function BaseScreen:SetTextKey(textObject, key)
    self.texts[textObject] = key
    self:PutText(textObject)
end

-- The text of the object's key in the current language, on more lines where one would be wider
-- than the object may be: a translation may be much longer than the text it was laid out for.
function BaseScreen:PutText(textObject)
    local text = Texts.Get(self.texts[textObject])
    local width = self.lineWidths[textObject]
    if width and textObject:GetWidth(text) > width then
        text = textObject:WrapStringByWidth(text, { width }, true, "\n")
    end
    textObject:SetText(text)
end

-- A still picture registered in the screen: its hot spot (and so its place) at its centre.
function BaseScreen:Picture(name, path, x, y, z)
    return self.screen:CreateObject(name, CreateAnimationByPathStr(path), x, y, z, 0, 1, 1)
end

-- A picture behind everything else of the screen that never takes the mouse: a registered
-- object under the mouse would keep it from the screen's buttons.
function BaseScreen:Backdrop(name, path, x, y, z, scaleX, scaleY)
    local backdrop = self.screen:CreateObject(name, CreateAnimationByPathStr(path), x, y, z, 0, scaleX, scaleY)
    backdrop:SetAcceptUserInput(false)
    return backdrop
end

-- The veil that dims the screens below a panel.
function BaseScreen:Veil()
    return self:Backdrop("Veil", "assets/Texture/Menu/veil.png", SCR_W / 2, SCR_H / 2, 1, SCR_W / 8, SCR_H / 8)
end

function BaseScreen:Text(font, key, x, y, z, alignment, colour)
    local text = CreateTextObject(font, "")
    text:AttachTo(self.screen)
    text:SetXY(x, y)
    text:SetZ(z)
    text:SetTextAlignment(alignment)
    text:SetColor(colour)
    if key then
        self:SetTextKey(text, key)
    end
    return text
end

-- A tooltip: the text of the key on a dark box, faded in while the mouse is over its owner.
function BaseScreen:SetTooltip(tooltip, key)
    tooltip:SetFont(Fonts.text)
    tooltip:SetScale(0.8)
    tooltip:SetColor("FFFFF2C0")
    tooltip:SetBackgroundColor("D0140C28")
    tooltip:SetShowBackground(true)
    tooltip:AdjustBackgroundPositionAndSize(-10, -6, 20, 12)
    tooltip:SetTextAlignment(ALIGN_LEFT + ALIGN_TOP)
    tooltip:SetTooltipInfo(24, 28, 12, 12, 4)
    self:SetTextKey(tooltip, key)
end

-- Half a button's picture, grown as it is under the pointer.
local kButtonReach = 160 * 1.04
-- From a button's middle to the text of the tooltip beside it.
local kTooltipBeside = 190
-- The room a tooltip keeps from the screen's edges and from a button in its way.
local kTooltipMargin = 12
-- How far a tooltip's dark box reaches beyond its text on either side: the engine's 5 around a
-- background and the 10 of SetTooltip's box.
local kTooltipBoxReach = 15

-- For buttons that stand one above the other: a tooltip under the pointer would hide the button
-- below, so the tooltip stands right of its own button instead. Its box ends at rightEdge (by
-- default the screen's edge less the margin): a text too wide for one line there goes on over
-- more lines, which still lie beside their button. Pushed back inside the screen instead, the box
-- would lie over the button and hide the end of its caption. Returns the button.
function BaseScreen:TooltipBeside(button, rightEdge)
    local tooltip = button:GetTooltip()
    local x = button:GetScreenX() + kTooltipBeside
    tooltip:SetTextAlignment(ALIGN_LEFT + ALIGN_MIDDLE)
    tooltip:SetTooltipFixedScreenPosition(x, button:GetScreenY())
    tooltip:UseTooltipFixedScreenPosition(true)
    tooltip:SetTooltipInfo(0, 0, kTooltipMargin, 12, 4)
    self.lineWidths[tooltip] = (rightEdge or SCR_W - kTooltipMargin) - kTooltipBoxReach - x
    self:PutText(tooltip)
    return button
end

-- Where the box of a tooltip beside a button ends when another button stands in its row.
function BaseScreen:TooltipEdgeBefore(button)
    return button:GetScreenX() - kButtonReach - kTooltipMargin
end

-- A menu button centred at (x, y) with a caption, a tooltip, the interface sounds and an action:
-- the method of this screen named by action.
function BaseScreen:Button(name, x, y, captionKey, tooltipKey, action)
    local button = CreateButton(CreateAnimationByPathStr("assets/Texture/Menu/button_default.png"),
        CreateAnimationByPathStr("assets/Texture/Menu/button_over.png"),
        CreateAnimationByPathStr("assets/Texture/Menu/button_down.png"), name, self.screen)
    button:AttachTo(self.screen)
    button:SetXY(x, y)
    button:SetZ(20)
    button:SetMouseOverScale(1.04)
    button:SetActionSound("click")
    button:SetMouseOverSound("hover")
    local caption = button:GetCaption()
    caption:SetFont(Fonts.text)
    caption:SetTextAlignment(ALIGN_CENTER + ALIGN_MIDDLE)
    caption:SetColor("FFFFF2C0")
    caption:SetHighlightColor("FFFFFFFF")
    self:SetTextKey(caption, captionKey)
    if tooltipKey then
        self:SetTooltip(button:GetTooltip(), tooltipKey)
    end
    button:AddAction(action, self)
    return button
end

-- Fades the screen out and destroys it; the screen manager makes the screen below current.
function BaseScreen:Close()
    DemoLog("Closed screen " .. self.className)
    Texts.RemoveListener(self)
    Screens.Forget(self)
    self.screen:ScreenDestroy()
end

function BaseScreen:OnShow() end
function BaseScreen:OnHide() end
function BaseScreen:OnGainFocus() end
function BaseScreen:OnLostFocus() end
function BaseScreen:MouseCallbacksAllowed() return true end
function BaseScreen:OnUpdate(dt) end
function BaseScreen:OnMouseMove(position, previous) end
function BaseScreen:OnObjectMouseEnter(object) end
function BaseScreen:OnObjectMouseLeave(object) end
function BaseScreen:CanUpdateCursorOverObject(name) return true end
function BaseScreen:OnUpdateCursorOverObject(name) end
function BaseScreen:OnObjectMouseDown(object) end
function BaseScreen:OnObjectMouseUp(object) end
function BaseScreen:OnMouseDown(object) end
function BaseScreen:OnMouseUp(object) end
function BaseScreen:OnObjectRightMouseDown(object) end
function BaseScreen:OnObjectRightMouseUp(object) end
function BaseScreen:OnRightMouseDown(object) end
function BaseScreen:OnRightMouseUp(object) end
function BaseScreen:OnMouseWheelRotate(notches, object) end
function BaseScreen:OnWidgetMouseEnter(widget) end
function BaseScreen:OnWidgetMouseLeave(widget) end
function BaseScreen:OnBeforeSendWidgetAction(widget) end
function BaseScreen:OnAfterSendWidgetAction(widget) end
function BaseScreen:OnButtonPress(button) end
function BaseScreen:OnButtonDepress(button) end
function BaseScreen:OnButtonMouseEnter(button) CursorManager:SetCustomCursor("CursorHand") end
function BaseScreen:OnButtonMouseLeave(button) CursorManager:SetCustomCursor("CursorDefault") end

function BaseScreen:OnDestroy(className)
    Texts.RemoveListener(self)
    Screens.Forget(self)
end

-- The screens of the demo, by class name, and how they come and go.
Screens = {
    files = {
        MainMenu = "assets/Scripts/Screens/MainMenu.lua",
        Options = "assets/Scripts/Screens/Options.lua",
        Profiles = "assets/Scripts/Screens/Profiles.lua",
        Garden = "assets/Scripts/Screens/Garden.lua",
        MessageBox = "assets/Scripts/Screens/MessageBox.lua",
        SceneComplete = "assets/Scripts/Screens/SceneComplete.lua",
        Intro = "assets/Scripts/Screens/Intro.lua",
        Loading = "assets/Scripts/Screens/Loading.lua",
        Credits = "assets/Scripts/Screens/Credits.lua",
    },
    stack = {}, -- the script objects of the open screens, the current one last
    keysTaken = {}, -- key code -> true once a screen has acted on it this frame
}

-- Makes the screen of the class current; it fades in.
function Screens.Open(className)
    local screen = CreateScriptedScreen(className, Screens.files[className])
    -- Each screen lies above the one it covers, with everything on it.
    screen:SetZ(100 * (#Screens.stack + 1))
    screen:SetOpacity(0)
    screen:ScreenShow()
    GM:SetCurrentScreen(screen)
    local instance = screen:GetScriptedObject()
    table.insert(Screens.stack, instance)
    DemoLog("Opened screen " .. className)
    return instance
end

-- A key that went down this frame, for the first screen that asks: the screen that closes on Esc
-- must not leave the same Esc to the screen below, which becomes current in the same frame.
function Screens.TakeKey(code)
    if Screens.keysTaken[code] or not ENGINE:IsKeyDown(code) then
        return false
    end
    Screens.keysTaken[code] = true
    return true
end

-- Called once a frame by the application.
function Screens.NewFrame()
    Screens.keysTaken = {}
end

function Screens.Current()
    return Screens.stack[#Screens.stack]
end

function Screens.Forget(instance)
    for i = #Screens.stack, 1, -1 do
        if Screens.stack[i] == instance then
            table.remove(Screens.stack, i)
        end
    end
end
