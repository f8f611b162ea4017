// The demo's string tables. The common table holds the game title and the engine's own message
// texts; the project table holds every text the scripts show, once per language under the
// language's prefix ("EN_", "RU_"), so that the game can switch languages while it runs.
#include "DemoContent.h"

#include <sstream>
#include <string_view>

namespace ZAV::DemoContent {

namespace {

struct SText {
    const char* key;
    const char* english;
    const char* russian;
};

constexpr SText kTexts[] = {
    {"MENU_TITLE", "The Lantern Garden", "Сад фонарей"},
    {"MENU_SUBTITLE", "A demo of the ZAV engine", "Демо движка ZAV"},
    {"MENU_PLAY", "Play", "Играть"},
    {"MENU_OPTIONS", "Options", "Настройки"},
    {"MENU_CONSOLE", "Console", "Консоль"},
    {"MENU_QUIT", "Quit", "Выход"},
    {"TIP_PLAY", "Search the room for hidden objects. Key: P", "Найти спрятанные в комнате предметы. Клавиша: P"},
    {"TIP_OPTIONS", "Language, volumes, full screen and cursor. Key: O",
     "Язык, громкость, полный экран и курсор. Клавиша: O"},
    {"MENU_PLAYERS", "Players", "Игроки"},
    {"TIP_PLAYERS", "Add, choose or delete a player. Key: L", "Добавить, выбрать или удалить игрока. Клавиша: L"},
    {"TIP_CONSOLE", "How to open the developer console. Key: H", "Как открыть консоль разработчика. Клавиша: H"},
    {"TIP_QUIT", "Leave the demo. Keys: Q or Esc", "Выйти из демо. Клавиши: Q или Esc"},
    {"CONSOLE_HINT_TITLE", "Developer console", "Консоль разработчика"},
    {"CONSOLE_HINT",
     "Press the key left of 1 to open or close the console.\\nType help and press Enter; Tab completes commands.",
     "Клавиша слева от 1 открывает и закрывает консоль.\\nВведите help и нажмите Enter; Tab дополняет команды."},
    {"CONSOLE_MISSING",
     "This build has no developer console, as a shipped game has none.\\nscripts/play builds the demo with it.",
     "В этой сборке нет консоли разработчика, как и в выпущенной игре.\\nscripts/play собирает демо с ней."},
    {"OPTIONS_TITLE", "Options", "Настройки"},
    {"OPTIONS_LANGUAGE", "Language: English", "Язык: русский"},
    {"TIP_LANGUAGE", "Switch between English and Russian.", "Переключить русский и английский."},
    {"OPTIONS_MUSIC_VOLUME", "Music", "Музыка"},
    {"OPTIONS_SOUND_VOLUME", "Sounds", "Звуки"},
    {"OPTIONS_VOICE_VOLUME", "Voices", "Голоса"},
    {"OPTIONS_AMBIENT_VOLUME", "Ambience", "Окружение"},
    {"OPTIONS_FULLSCREEN", "Full screen", "Полный экран"},
    {"OPTIONS_CUSTOM_CURSOR", "The game's own cursor", "Курсор игры"},
    {"PLAYERS_TITLE", "Players", "Игроки"},
    {"PLAYERS_NEW", "New player: type a name and press Enter", "Новый игрок: введите имя и нажмите Enter"},
    {"PLAYERS_CURRENT", "Playing: ", "Играет: "},
    {"PLAYERS_NONE", "Nobody plays yet.", "Пока никто не играет."},
    {"PLAYERS_DELETE", "Delete", "Удалить"},
    {"TIP_PLAYERS_DELETE", "Delete the chosen player and the player's progress.",
     "Удалить выбранного игрока и его прогресс."},
    {"PLAYERS_DELETE_TITLE", "Delete a player", "Удаление игрока"},
    {"PLAYERS_DELETE_ASK", "Delete the player %s and all of the player's progress?",
     "Удалить игрока %s и весь его прогресс?"},
    {"PLAYERS_EXISTS", "There is a player of that name already.", "Игрок с таким именем уже есть."},
    {"PLAYERS_TOO_MANY", "There is no room for another player: delete one first.",
     "Места для нового игрока нет: сначала удалите кого-нибудь."},
    {"YES", "Yes", "Да"},
    {"NO", "No", "Нет"},
    {"BACK", "Back", "Назад"},
    {"OK", "OK", "OK"},
    {"GARDEN_TITLE", "The lantern garden", "Сад фонарей"},
    {"GARDEN_HINT", "Click an object to make it sparkle. Esc returns to the menu.",
     "Щёлкните по предмету, чтобы он заискрился. Esc возвращает в меню."},
    {"OBJECT_STAR", "A star that circles the garden", "Звезда, кружащая над садом"},
    {"OBJECT_GEM", "A gem that breathes", "Дышащий самоцвет"},
    {"OBJECT_MOON", "A moon that swings", "Качающаяся луна"},
    {"OBJECT_ORB", "An orb seen through a wave shader", "Шар за волновым шейдером"},
    {"VERSION", "Version 1", "Версия 1"},
    {"CONSOLE_HELP", "Commands: help, lang en|ru, music on|off, garden, menu, message <text>, quit",
     "Команды: help, lang en|ru, music on|off, garden, menu, message <текст>, quit"},
    {"CONSOLE_UNKNOWN", "Unknown command: ", "Неизвестная команда: "},
    // The hidden-object scenes.
    {"ROOM_TITLE", "The lamplit room", "Комната при лампе"},
    {"ROOM_DRAWER", "Drawer", "Ящик"},
    {"TIP_DRAWER", "Open the drawer of the table.", "Открыть ящик стола."},
    {"CLOSEUP_TITLE", "The drawer", "Ящик стола"},
    {"TIP_HINT", "A hint: the lamp shows one object.", "Подсказка: лампа покажет один предмет."},
    {"HO_KEY", "Key", "Ключ"},
    {"HO_BOOK", "Book", "Книга"},
    {"HO_CUP", "Cup", "Чашка"},
    {"HO_CANDLE", "Candle", "Свеча"},
    {"HO_APPLE", "Apple", "Яблоко"},
    {"HO_FEATHER", "Feather", "Перо"},
    {"HO_COINS", "Coins", "Монеты"},
    {"HO_BOTTLE", "Bottle", "Бутылка"},
    {"HO_RING", "Ring", "Кольцо"},
    {"HO_CLOCK", "Clock", "Часы"},
    {"HO_BELL", "Bell", "Колокольчик"},
    {"ITEM_PURSE", "A coin purse from the drawer.", "Кошелёк из ящика стола."},
    {"COMPLETE_TITLE", "Everything found!", "Всё найдено!"},
    {"COMPLETE_TEXT", "Your progress is kept for the next start.", "Успехи сохранены до следующего запуска."},
    {"COMPLETE_CONTINUE", "To the menu", "В меню"},
    {"COMPLETE_BACK_TO_ROOM", "Back to the room", "Назад в комнату"},
    // The room's puzzle: the purse from the drawer goes into the money box on the floor.
    {"TIP_MONEYBOX", "A money box with a coin slot. Click the purse, then the box.",
     "Копилка с прорезью для монет. Щёлкните кошелёк, затем копилку."},
    {"TIP_MONEYBOX_FILLED", "The money box is full of coins.", "Копилка полна монет."},
    // The engine's own messages (the common table keeps the English ones for the time before
    // the scripts run); the scripts show them in the current language.
    {"WARNING", "Warning!", "Внимание!"},
    {"SOUND_CARD_NOT_DETECTED",
     "The sound card is disabled or not installed. The game will continue without sound.",
     "Звуковая карта отключена или не установлена. Игра продолжится без звука."},
    {"FORCING_FULLSCREEN",
     "Your screen resolution doesn't support windowed mode.\\nThe game will run in full-screen mode.",
     "Разрешение вашего экрана не позволяет играть в окне.\\nИгра пойдёт в полноэкранном режиме."},
    {"CANNOT_SWITCH_WINDOWED",
     "The game can't be switched to windowed mode.\\nYour screen resolution isn't supported.",
     "Игру нельзя переключить в оконный режим.\\nРазрешение вашего экрана не поддерживается."},
    {"MENU_CREDITS", "Credits", "Авторы"},
    {"TIP_CREDITS", "Who made the demo, and two bonuses. Key: C", "Кто сделал демо, и два бонуса. Клавиша: C"},
    {"INTRO_SKIP", "Click or press Space to skip", "Щёлкните или нажмите пробел, чтобы пропустить"},
    {"BONUS_WALLPAPER", "Wallpaper", "Обои"},
    {"BONUS_EXPORT", "Pictures", "Картинки"},
    {"TIP_BONUS_WALLPAPER", "Make the lantern your desktop's wallpaper (and keep a copy in your documents).",
     "Сделать фонарь обоями рабочего стола (и сохранить копию в документах)."},
    {"TIP_BONUS_EXPORT", "Save the demo's pictures into the folder Lantern Garden of your documents.",
     "Сохранить картинки демо в папку Lantern Garden ваших документов."},
    {"BONUS_WALLPAPER_DONE", "The wallpaper is set where the desktop allows it, and saved in your documents.",
     "Обои установлены, если рабочий стол это позволяет, и сохранены в документах."},
    {"BONUS_EXPORT_DONE", "The pictures are in the folder Lantern Garden of your documents.",
     "Картинки лежат в папке Lantern Garden ваших документов."},
    {"BONUS_EXPORT_FAILED", "The pictures could not be saved into your documents: the log says why.",
     "Картинки не удалось сохранить в документы: причина записана в журнале."},
    // The loading screen between the intro and the menu, and the question before quitting.
    {"LOADING_TITLE", "Lighting the lanterns...", "Зажигаем фонари..."},
    {"LOADING_TEXT", "Loading the pictures of the menu and the room", "Загружаем картинки меню и комнаты"},
    {"QUIT_TITLE", "Quit", "Выход"},
    {"QUIT_ASK", "Quit the game?", "Выйти из игры?"},
    // The roll's groups, read by the credits object with the current language's prefix
    // ("EN_CREDITS_PRODUCER"); the common table keeps the English ones under the plain keys for a
    // roll without a prefix (see CommonTable). QUALITY_ASSURANCE has no first name, so the roll
    // leaves it out; ARTISTS skips its third name, so the roll stops before the fourth.
    {"CREDITS_PRODUCER", "Producer", "Продюсер"},
    {"CREDITS_PRODUCER_1", "The Lantern Keeper", "Хранитель фонарей"},
    {"CREDITS_GAME_DESIGN", "Game design", "Геймдизайн"},
    {"CREDITS_GAME_DESIGN_1", "The Night Gardener", "Ночной садовник"},
    {"CREDITS_GAME_DESIGN_2", "The Evening Star", "Вечерняя звезда"},
    {"CREDITS_PROGRAMMING", "Programming", "Программирование"},
    {"CREDITS_PROGRAMMING_1", "The ZAV engine team", "Команда движка ZAV"},
    {"CREDITS_PROGRAMMING_2", "The demo's Lua screens", "Экраны демо на Lua"},
    {"CREDITS_PROGRAMMING_3", "Our own Theora clip player", "Наш собственный проигрыватель Theora"},
    {"CREDITS_ARTISTS", "Artists", "Художники"},
    {"CREDITS_ARTISTS_1", "Pictures drawn by demo_content", "Картинки нарисовал demo_content"},
    {"CREDITS_ARTISTS_2", "Movies and logos drawn by demo_media", "Ролики и логотипы нарисовал demo_media"},
    {"CREDITS_ARTISTS_4", "Never shown: the third name is missing", "Не показывается: нет третьего имени"},
    {"CREDITS_MUSIC_SOUND", "Music and sound", "Музыка и звук"},
    {"CREDITS_MUSIC_SOUND_1", "Synthesised note by note", "Синтезированы нота за нотой"},
    {"CREDITS_QUALITY_ASSURANCE", "Quality assurance", "Контроль качества"},
    {"CREDITS_QUALITY_ASSURANCE_2", "Never shown: the first name is missing",
     "Не показывается: нет первого имени"},
    {"CREDITS_SPECIAL_THANKS", "Special thanks", "Особая благодарность"},
    {"CREDITS_SPECIAL_THANKS_1", "The DejaVu fonts", "Шрифты DejaVu"},
    {"CREDITS_SPECIAL_THANKS_2", "Everyone who plays the demo", "Всем, кто играет в демо"},
    {"CREDITS_FOOTER", "Thank you for playing!", "Спасибо за игру!"},
};

// A credits object without a language prefix reads its texts under the plain keys
// ("CREDITS_PRODUCER", "_1", ..., "CREDITS_FOOTER"): each refers to the English text of the
// project table.
std::string CreditsKeys()
{
    std::string keys = "\n; The credits roll\n";
    for (const SText& text : kTexts)
        if (std::string_view(text.key).starts_with("CREDITS_"))
            keys += std::string(text.key) + "=$(EN_" + text.key + ")\n";
    return keys;
}

// The engine reads its messages under the plain keys, in English.
std::string EngineMessages()
{
    std::string lines;
    for (const char* key : {"WARNING", "SOUND_CARD_NOT_DETECTED", "FORCING_FULLSCREEN", "CANNOT_SWITCH_WINDOWED"})
        for (const SText& text : kTexts)
            if (std::string_view(text.key) == key)
                lines += std::string(key) + "=" + text.english + "\n";
    return lines;
}

std::string CommonTable()
{
    return "[ZAV_STRINGS]\n"
           "; Generated by tools/demo_content. Do not edit: run the tool again.\n"
           "GAME_TITLE=ZAV Demo\n" +
           EngineMessages() + CreditsKeys();
}

std::string ProjectTable()
{
    std::ostringstream table;
    table << "[ZAV_STRINGS]\n; Generated by tools/demo_content. Do not edit: run the tool again.\n";
    table << "\n; English\n";
    for (const SText& text : kTexts)
        table << "EN_" << text.key << "=" << text.english << "\n";
    table << "\n; Russian\n";
    for (const SText& text : kTexts)
        table << "RU_" << text.key << "=" << text.russian << "\n";
    return table.str();
}

} // namespace

bool WriteTexts(const std::string& assets)
{
    return WriteContentFile(assets + "/Text/CommonText/text_common.txt", CommonTable()) &&
           WriteContentFile(assets + "/Text/text_project.txt", ProjectTable());
}

} // namespace ZAV::DemoContent
