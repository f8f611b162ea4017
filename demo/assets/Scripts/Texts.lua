-- Texts in the current language. The project string table holds every text twice, under "EN_"
-- and "RU_"; switching the language tells every listener to put its texts up again.
Texts = {
    languages = { "EN", "RU" },
    language = "EN",
    listeners = {},
}

function Texts.Get(key)
    return GetString(Texts.language .. "_" .. key)
end

function Texts.IsKnownLanguage(code)
    for _, language in ipairs(Texts.languages) do
        if language == code then
            return true
        end
    end
    return false
end

function Texts.SetLanguage(code)
    code = string.upper(code)
    if not Texts.IsKnownLanguage(code) or code == Texts.language then
        return
    end
    Texts.language = code
    DemoLog("Language " .. code)
    Settings.Set("language", code)
    for listener in pairs(Texts.listeners) do
        listener:ApplyTexts()
    end
end

function Texts.NextLanguage()
    for i, language in ipairs(Texts.languages) do
        if language == Texts.language then
            Texts.SetLanguage(Texts.languages[i % #Texts.languages + 1])
            return
        end
    end
end

-- The listener's ApplyTexts runs now and after every switch until it is removed.
function Texts.AddListener(listener)
    Texts.listeners[listener] = true
    listener:ApplyTexts()
end

function Texts.RemoveListener(listener)
    Texts.listeners[listener] = nil
end
