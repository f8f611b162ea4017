-- The intro: the demo's logo movie with its sound over the whole virtual screen. It ends by
-- itself (the movie's end action) or at a click, Esc, Space or Enter, and then the loading screen
-- comes, and after it the main menu with the music. Keys skip on their release, so the press
-- cannot reach the menu that follows. The mouse skips on its press: a quick click, pressed and
-- released within one frame, reaches a screen as a press only, and its release lands on the
-- loading screen, which takes no clicks.
Intro = Class(BaseScreen)

local kMovieWidth = 640
local kMovieHeight = 360
local kSkipKeys = { 27, 32, 13 }

function Intro:Build()
    self.finished = false
    self.movie = CreateMovieObject("assets/Movies/intro.ogv", "assets/Movies/intro.ogg", false)
    self.movie:AttachTo(self.screen)
    self.movie:SetXY(SCR_W / 2, SCR_H / 2)
    self.movie:SetZ(10)
    self.movie:SetScaleXY(SCR_W / kMovieWidth, SCR_H / kMovieHeight)
    self.movie:SetDestroysOnEnd(false)
    self.movie:AddEndAction("Finish", self)
    self.movie:PlayMovie()
    self:Text(Fonts.text, "INTRO_SKIP", SCR_W - 24, SCR_H - 30, 20, ALIGN_RIGHT + ALIGN_MIDDLE, "60FFFFFF")
end

-- Once, whichever comes first: the movie's end or a skip. While a question lies over the intro
-- (the window's close button) the loading screen waits for its answer.
function Intro:Finish()
    if self.finished then
        return
    end
    if Screens.Current() ~= self then
        self.finishWhenCurrent = true
        return
    end
    self.finished = true
    self.movie:StopMovie()
    self:Close()
    Screens.Open("Loading")
end

function Intro:OnUpdate(dt)
    if self.finishWhenCurrent and Screens.Current() == self then
        self:Finish()
        return
    end
    -- A key skips on its release after a press on the intro itself: the keys that answer a
    -- question over the intro do not skip it.
    if Screens.Current() ~= self then
        self.pressed = {}
        return
    end
    self.pressed = self.pressed or {}
    for _, key in ipairs(kSkipKeys) do
        if ENGINE:IsKeyDown(key) then
            self.pressed[key] = true
        end
        if self.pressed[key] and ENGINE:IsKeyUp(key) then
            self:Finish()
            return
        end
    end
end

function Intro:OnMouseDown(object)
    self:Finish()
end

function Intro:OnMouseUp(object)
    self:Finish()
end

function Intro:OnRightMouseUp(object)
    self:Finish()
end
