-- The menu: a picture, the game's title, Play and Quit. Play hides the menu and loads the room;
-- when the room is destroyed the menu is the current screen again and shows itself.

Menu = ScreenClass()

function Menu:Build()
    self:Picture("MenuPicture", "assets/Texture/menu.png", SCR_W / 2, SCR_H / 2, 0)
    self:Text("assets/Fonts/Title.fnt", GetString("GAME_TITLE"), SCR_W / 2, 170, 10, "FFFFE8B0")
    self:Button("Play", "MENU_PLAY", SCR_W / 2, 400, "OnPlay")
    self:Button("Quit", "MENU_QUIT", SCR_W / 2, 490, "OnQuit")
end

-- The menu is the current screen: at the start, and when the room has gone.
function Menu:OnGainFocus()
    self.screen:Show()
    LogInfo("The menu is open")
end

function Menu:OnPlay()
    -- Hide, not ScreenHide: the fade of ScreenHide runs only while the menu is updated, and the
    -- menu stops being updated as soon as the room becomes the current screen.
    self.screen:Hide()
    LoadScene("Room", "assets/Scripts/Scenes/Room.lua")
end

function Menu:OnQuit()
    LogInfo("Quit")
    ENGINE:Exit()
end
