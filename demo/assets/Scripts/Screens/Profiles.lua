-- The players: a new player by name (typed into the edit field, added with Enter), the list of
-- players in which the chosen one becomes the current player at once, and the deletion of the
-- chosen player after a question in the demo's message box.
Profiles = Class(BaseScreen)

local kListY = 400
local kListWidth = 400
local kLineHeight = 40
local kListRows = 5
-- Characters, European and Cyrillic only: at most 2 bytes each, far below the longest name the
-- engine takes for a profile's file names.
local kMaxNameLength = 16

function Profiles:Build()
    local cx = SCR_W / 2
    self:Veil()
    self:Backdrop("ProfilesPanel", "assets/Texture/Menu/panel.png", cx, SCR_H / 2, 5, 1, 1.55)
    self:Text(Fonts.title, "PLAYERS_TITLE", cx, 110, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")

    local newPlayer = self:Text(Fonts.text, "PLAYERS_NEW", cx, 172, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFF0E8FF")
    newPlayer:SetScale(0.8)
    self:Backdrop("ProfilesNameFrame", "assets/Texture/Menu/edit_frame.png", cx, 220, 8, 1, 1)
    self.name = CreateEditTextObject(Fonts.text)
    self.name:AttachTo(self.screen)
    self.name:SetZ(20)
    self.name:SetRect(cx - 200, 196, 400, 48)
    self.name:SetColor("FFFFFFFF")
    self.name:SetMaxLength(kMaxNameLength)
    self.name:SetAcceptEuropeanCharacters(true)
    self.name:SetAcceptCyrillicCharacters(true)
    self.name:AddAction("OnNewPlayerName", self)

    self:Backdrop("ProfilesListFrame", "assets/Texture/Menu/list_frame.png", cx, kListY, 8, 1, 1)
    self.list = CreateListBoxObject()
    self.list:AttachTo(self.screen)
    self.list:SetZ(20)
    self.list:SetXY(cx, kListY)
    self.list:SetFontName(Fonts.text)
    self.list:SetFontColor("FFC0C0C0")
    self.list:SetSelectFontColor("FFFFFFFF")
    self.list:SetLineHeight(kLineHeight)
    self.list:SetRectSize(kListWidth, kLineHeight * kListRows)
    self.list:SetSelectAnimation(CreateAnimationByPathStr("assets/Texture/Menu/list_select.png"))
    self.list:SetShowSelectAnimationOverItem(false)
    self.list:AddAction("OnPlayerChosen", self)

    self.current = self:Text(Fonts.text, nil, cx, 540, 10, ALIGN_CENTER + ALIGN_MIDDLE, "FFFFD98A")
    self:Button("ProfilesDelete", cx - 170, 620, "PLAYERS_DELETE", "TIP_PLAYERS_DELETE", "OnDelete")
    self:Button("ProfilesBack", cx + 170, 620, "BACK", nil, "OnBack")
    self:Refresh()
end

-- The list again from the game manager, with the current player chosen.
function Profiles:Refresh()
    self.list:RemoveAllItems()
    local currentName = GM:IsCurrPlayerExist() and GM:GetCurrPlayerName() or nil
    local chosen = -1
    for i = 0, GM:GetProfilesCount() - 1 do
        local name = GM:GetPlayerName(i)
        self.list:AddItem(name, i)
        if name == currentName then
            chosen = i
        end
    end
    self.list:SetSelectedPos(chosen)
    self:ApplyTexts()
end

function Profiles:ApplyTexts()
    BaseScreen.ApplyTexts(self)
    if self.current then
        if GM:IsCurrPlayerExist() then
            self.current:SetText(Texts.Get("PLAYERS_CURRENT") .. GM:GetCurrPlayerName())
        else
            self.current:SetText(Texts.Get("PLAYERS_NONE"))
        end
    end
end

-- The current player's own language comes back with the player.
function Profiles:MakeCurrent(name)
    GM:SetCurrPlayer(name)
    DemoLog("Current player " .. name)
    Texts.SetLanguage(Settings.Get("language", Texts.language))
    self:Refresh()
end

-- The field sends its action for a click on it too: only Enter adds the player typed so far.
function Profiles:OnNewPlayerName(field)
    if not Screens.TakeKey(13) then
        return
    end
    local name = field:GetText():gsub("^%s+", ""):gsub("%s+$", "")
    if name == "" then
        return
    end
    if GM:IsPlayerExist(name) then
        DisplayMessage(Texts.Get("PLAYERS_EXISTS"), Texts.Get("PLAYERS_TITLE"))
        return
    end
    if GM:GetProfilesCount() >= GetScriptApplicationManager():GetMaxProfilesCount() then
        DisplayMessage(Texts.Get("PLAYERS_TOO_MANY"), Texts.Get("PLAYERS_TITLE"))
        return
    end
    GM:AddPlayer(name)
    -- The engine refuses a name its files could not carry (and says why in the log).
    if not GM:IsPlayerExist(name) then
        return
    end
    field:SetText("")
    -- The new player keeps the language the demo shows now.
    local language = Texts.language
    GM:SetCurrPlayer(name)
    Settings.Set("language", language)
    DemoLog("Added player " .. name)
    self:Refresh()
end

function Profiles:OnPlayerChosen(list)
    local name = list:GetSelectedName()
    if name ~= "" and GM:IsPlayerExist(name) then
        self:MakeCurrent(name)
    end
end

function Profiles:OnDelete()
    local name = self.list:GetSelectedName()
    if name == "" or not GM:IsPlayerExist(name) then
        return
    end
    local box = Screens.Open("MessageBox")
    box:Ask(string.format(Texts.Get("PLAYERS_DELETE_ASK"), name), Texts.Get("PLAYERS_DELETE_TITLE"), function()
        GM:DeletePlayer(name)
        DemoLog("Deleted player " .. name)
        if GM:IsCurrPlayerExist() then
            Texts.SetLanguage(Settings.Get("language", Texts.language))
        end
        self:Refresh()
    end)
end

function Profiles:OnBack()
    self:Close()
end

function Profiles:OnUpdate(dt)
    if Screens.Current() == self and Screens.TakeKey(27) then
        self:Close()
    end
end
