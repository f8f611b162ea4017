-- The developer console's commands (the console opens with the key left of 1 in the demo's
-- builds). The engine calls the three global functions below.
ConsoleCommands = {}

local function Words(line)
    local words = {}
    for word in string.gmatch(line, "%S+") do
        table.insert(words, word)
    end
    return words
end

ConsoleCommands.help = function(words)
    return Texts.Get("CONSOLE_HELP")
end

ConsoleCommands.lang = function(words)
    if words[2] == nil or not Texts.IsKnownLanguage(string.upper(words[2])) then
        return "lang en|ru (now " .. string.lower(Texts.language) .. ")"
    end
    Texts.SetLanguage(words[2])
    return "language: " .. string.lower(Texts.language)
end

ConsoleCommands.music = function(words)
    if words[2] == "on" or words[2] == "off" then
        Music.SetOn(words[2] == "on")
    end
    return "music volume: " .. GM:GetMusicVolume()
end

ConsoleCommands.garden = function(words)
    if Screens.Current() ~= nil and Screens.Current().className == "Garden" then
        return "already in the garden"
    end
    Screens.Open("Garden")
    return "garden"
end

ConsoleCommands.menu = function(words)
    while #Screens.stack > 1 do
        Screens.Current():Close()
    end
    return "menu"
end

ConsoleCommands.message = function(words)
    table.remove(words, 1)
    DisplayMessage(table.concat(words, " "), "Console")
    return ""
end

ConsoleCommands.quit = function(words)
    ENGINE:Exit()
    return "bye"
end

local function CommandNames()
    local names = {}
    for name in pairs(ConsoleCommands) do
        table.insert(names, name)
    end
    table.sort(names)
    return names
end

function RegisterConsoleCommands()
    for _, name in ipairs(CommandNames()) do
        Console:RegisterCommand(name)
    end
end

function ProcessConsoleCommand(line)
    local words = Words(line)
    local command = ConsoleCommands[string.lower(words[1] or "")]
    if command == nil then
        return Texts.Get("CONSOLE_UNKNOWN") .. line
    end
    return command(words)
end

-- Tab after a command name: its arguments, the next one after the one typed.
local kArguments = { lang = { "en", "ru" }, music = { "on", "off" } }

function GetAutocompletion(typed, line)
    local words = Words(line)
    local choices = kArguments[string.lower(words[1] or "")]
    if choices == nil then
        return line
    end
    for i, choice in ipairs(choices) do
        if choice == words[2] then
            return words[1] .. " " .. choices[i % #choices + 1]
        end
    end
    return words[1] .. " " .. choices[1]
end
