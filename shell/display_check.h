#pragma once

// Started without a display, the toolkit would abort with advice about
// reinstalling. The program says instead, in one line, what is wrong, and
// ends with status 1.
namespace quizdesk::ui {

inline constexpr char kNoDisplayMessage[] =
    "Quillmark cannot start: no graphical display could be opened. Start it from a desktop session.";

// Decided from the environment before the toolkit starts: whether the
// platform Qt will use has a display named to connect to.
bool displayAvailable(int argc, char *argv[]);

// While it lives, the toolkit failing to open the display (a display that is
// named but not running) prints kNoDisplayMessage and ends with status 1.
// The toolkit's other messages are held back meanwhile, so that such a
// failure reads as one line, and passed on by release().
class ExitWhenNoDisplay {
public:
    ExitWhenNoDisplay();
    ~ExitWhenNoDisplay();
    void release();

    ExitWhenNoDisplay(const ExitWhenNoDisplay &) = delete;
    ExitWhenNoDisplay &operator=(const ExitWhenNoDisplay &) = delete;

private:
    bool m_active = true;
};

} // namespace quizdesk::ui
