-- The credits: the roll over the whole virtual screen (the studio's and the game's logos, the
-- groups of the string tables in the caption font and the names in the text font, then the
-- footer, all in the current language), and two bonuses: the lantern as the desktop's
-- wallpaper, and the demo's pictures exported into the player's documents from a ZIP. The
-- roll's end, Back and Esc return to the menu.
Credits = Class(BaseScreen)

Fonts.caption = "assets/Fonts/DemoCaption.fnt"

local kRollSpeed = 70

function Credits:Build()
    -- The night sky again, hiding the menu, a little darker for the texts.
    self:Backdrop("CreditsSky", "assets/Texture/Menu/background.png", SCR_W / 2, SCR_H / 2, 1, 1, 1)
    self:Backdrop("CreditsVeil", "assets/Texture/Menu/veil.png", SCR_W / 2, SCR_H / 2, 2, SCR_W / 8, SCR_H / 8)
    local roll = CreateCreditsObject()
    roll:AttachTo(self.screen)
    roll:SetZ(10)
    roll:SetGroupsFontName(Fonts.caption)
    roll:SetNamesFontName(Fonts.text)
    roll:SetGroupTextColor("FFFFD98A")
    roll:SetNameTextColor("FFFFF2C0")
    roll:SetCompanyLogoAnimation(CreateAnimationByPathStr("assets/Texture/Credits/company_logo.png"), 1)
    roll:SetGameLogoAnimation(CreateAnimationByPathStr("assets/Texture/Credits/game_logo.png"), 0.6)
    roll:SetSpeed(kRollSpeed)
    roll:SetCyclic(false)
    roll:SetRect(0, 0, SCR_W, SCR_H)
    roll:AddEndAction("OnRollEnd", self)
    self.roll = roll
    local back = self:Button("CreditsBack", SCR_W - 200, SCR_H - 70, "BACK", nil, "OnBack")
    self:TooltipBeside(self:Button("CreditsWallpaper", 200, SCR_H - 150, "BONUS_WALLPAPER", "TIP_BONUS_WALLPAPER", "OnWallpaper"))
    -- Back stands in the same row.
    self:TooltipBeside(self:Button("CreditsExport", 200, SCR_H - 70, "BONUS_EXPORT", "TIP_BONUS_EXPORT", "OnExport"),
        self:TooltipEdgeBefore(back))
end

-- The roll reads its groups, names and footer in the current language: the string tables hold
-- them under the language's prefix (RU_CREDITS_PRODUCER for the Russian producer), as every
-- text of the demo.
function Credits:ApplyTexts()
    BaseScreen.ApplyTexts(self)
    self.roll:SetKeyPrefix(Texts.language .. "_")
end

function Credits:OnWallpaper()
    SetSystemWallpaper("assets/Bonus/wallpaper.png", true, "Lantern Garden/wallpaper.png")
    DisplayMessage(Texts.Get("BONUS_WALLPAPER_DONE"), Texts.Get("BONUS_WALLPAPER"))
end

function Credits:OnExport()
    -- A failed export (a file of the player's in the way, a full disk) answers false and the log
    -- says why; the game goes on.
    local done = SaveResourceIntoDocumetsFolder("assets/Bonus/LanternGarden.zip", "LanternGarden.zip")
    DisplayMessage(Texts.Get(done and "BONUS_EXPORT_DONE" or "BONUS_EXPORT_FAILED"), Texts.Get("BONUS_EXPORT"))
end

-- The roll runs its end actions every frame once the footer has left: close once.
function Credits:OnRollEnd()
    if not self.closing then
        self.closing = true
        self:Close()
    end
end

function Credits:OnBack()
    self:OnRollEnd()
end

-- The Esc that closes the credits is taken: the menu, current again in the same frame, must not
-- read it as its own Esc and ask to quit.
function Credits:OnUpdate(dt)
    if Screens.Current() == self and Screens.TakeKey(27) then
        self:OnRollEnd()
    end
end
