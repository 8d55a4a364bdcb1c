"""Takes the demo's exam with real key presses while Orca listens, and checks
what Orca said at each step: the speech lines of its debug output.

Run by run_orca_exam.sh, inside a D-Bus session and an X server of its own,
with the folder of a copy of the built programs as its argument.
"""

import os
import pty
import re
import sqlite3
import subprocess
import sys
import threading
import time

BIN = sys.argv[1]
DATABASE = os.path.join(BIN, "crv009.mdb")
QUESTIONS = 20


class Speech:
    """Orca's debug output, read line by line from a terminal so that Orca
    writes each line as it goes; keeps every utterance."""

    LINE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\s*\{'established'")

    def __init__(self, log_path):
        self.utterances = []
        self.lock = threading.Lock()
        self.log = open(log_path, "w")
        self.master, slave = pty.openpty()
        self.slave_name = os.ttyname(slave)
        self.slave = slave
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            pending += data
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                line = raw.decode("utf-8", "replace").rstrip("\r")
                self.log.write(line + "\n")
                match = self.LINE.search(line)
                if match:
                    with self.lock:
                        self.utterances.append(match.group(1))

    def mark(self):
        with self.lock:
            return len(self.utterances)

    def since(self, mark):
        with self.lock:
            return self.utterances[mark:]

    def wait_for(self, what, mark, pattern, timeout=20.0):
        """Waits until the speech since `mark`, joined, matches `pattern` (a
        regular expression); returns that speech."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            said = " ".join(self.since(mark))
            if re.search(pattern, said):
                return said
            time.sleep(0.1)
        raise AssertionError("Orca did not say %s (/%s/); it said: %r" % (what, pattern, self.since(mark)))


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", name], check=True)
        time.sleep(0.3)


def step(speech, what, pattern, *pressed, timeout=20.0):
    """Presses keys and waits for Orca to say `pattern`; prints what it said."""
    mark = speech.mark()
    keys(*pressed)
    said = speech.wait_for(what, mark, pattern, timeout)
    print("%-40s %s" % (what + ":", said[:300]))
    return said


def bank():
    """The demo bank cut to the twenty questions the exam draws, its three
    exhibits and every category among them, so that the exam meets them all."""
    with sqlite3.connect(DATABASE) as db:
        rows = db.execute("SELECT ID, catid, diagram1 FROM IIS_Exam1 ORDER BY ID").fetchall()
        keep = [row[0] for row in rows if row[2]]
        for catid in sorted({row[1] for row in rows}):
            keep.append(next(row[0] for row in rows if row[1] == catid))
        keep = list(dict.fromkeys(keep))
        keep += [row[0] for row in rows if row[0] not in keep][:QUESTIONS - len(keep)]
        marks = ",".join("?" * len(keep))
        for table in ("IIS_Exam1", "IIS_Exam11"):
            db.execute("DELETE FROM %s WHERE ID NOT IN (%s)" % (table, marks), keep)
        questions = {row[0]: row[1] for row in db.execute("SELECT question, diagram1 FROM IIS_Exam11")}
        texts = dict(db.execute("SELECT exhibit, description FROM exhibit_text"))
    return questions, texts


def first_words(text, count=8):
    return re.escape(" ".join(text.split()[:count]))


def spoken_question(said):
    match = re.search(r"Question (\d+) of %d\.? (?:read only text\.? )?(.*)" % QUESTIONS, said)
    return (int(match.group(1)), match.group(2)) if match else (None, "")


def main():
    questions, exhibit_texts = bank()
    speech = Speech(os.path.join(os.environ.get("ORCA_LOG_DIR", BIN), "orca-debug.log"))
    orca = subprocess.Popen(["orca", "--debug", "--debug-file", speech.slave_name],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = None
    try:
        speech.wait_for("that it is on", 0, r"Screen reader on", timeout=60)
        mark = speech.mark()
        program = subprocess.Popen([os.path.join(BIN, "quizdesk_demo")], cwd=BIN,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        speech.wait_for("the main window", mark, r"Quillmark", timeout=60)

        step(speech, "F10", r"Corvane\+ Exam #1", "F10")
        step(speech, "Exam #1", r"Type_Name dialog", "Return")
        mark = speech.mark()
        subprocess.run(["xdotool", "type", "--delay", "40", "Robin"], check=True)
        speech.wait_for("the name typed", mark, r"b")
        step(speech, "test information", r"Test Information dialog.*Next >> push button", "Return")
        step(speech, "instructions",
             r"Please Note\.\.\. dialog.*You will have 20 questions and have to answer in 15 minutes or less",
             "Return")
        said = step(speech, "exam opens", r"Question 1 of 20 read only text", "space")

        # Paging: every move says the new question's number and its text.
        def exhibit_of(text):
            start = text.strip()[:40]
            return next((name for question, name in questions.items() if name and start and question.startswith(start)),
                        None)

        number, text = spoken_question(said)
        exhibit = (1, exhibit_of(text)) if exhibit_of(text) else None
        for expected in range(2, QUESTIONS + 1):
            if exhibit:
                break
            key = "Page_Down" if expected % 2 else "alt+n"
            said = step(speech, key, r"Question %d of 20\. \S" % expected, key)
            number, text = spoken_question(said[said.rfind("Question %d of 20" % expected):])
            if exhibit_of(text):
                exhibit = (expected, exhibit_of(text))
        assert exhibit, "no question with an exhibit was met"

        # The exhibit button, then the description of its picture.
        step(speech, "exhibit button", r"Exhibit push button", "Tab")
        step(speech, "exhibit window", r"Exhibit description read only text.*" + first_words(exhibit_texts[exhibit[1]]),
             "space")
        step(speech, "Escape from the exhibit", r"Demo Exam|Exhibit push button", "Escape")

        # A choice, the time key, the pause button, a move back.
        step(speech, "choice key", r"Choice [AB]", "2")
        step(speech, "time key", r"Question %d of 20, 1[0-4] minutes( \d+ seconds?)? left\." % exhibit[0], "F2")
        move, other = ("Page_Up", exhibit[0] - 1) if exhibit[0] > 1 else ("Page_Down", 2)
        step(speech, move, r"Question %d of 20\. \S" % other, move)
        step(speech, "the clock, a Tab stop", r"Time Left: \d\d:\d\d:\d\d", "shift+Tab")
        step(speech, "the pause button", r"Pause Timer push button", "shift+Tab")
        step(speech, "pause", r"The timer is paused\.", "space")
        step(speech, "restart", r"The timer is running\.", "space")

        # The flag, then the overview: its counts as it opens, then a row read
        # as one line, the question on screen first.
        step(speech, "Alt+R flags", r"Flag for Review.*checked", "alt+r")
        step(speech, "overview", r"Exam Overview.*\d+ answered, \d+ incomplete, \d+ not answered, 1 flagged", "alt+o")
        step(speech, "overview row", r"Question %d\W+Not answered\W+Flagged" % other, "Down", "Up")
        step(speech, "Escape from the overview", r"Demo Exam", "Escape")

        # The end and the score sheet.
        step(speech, "End Exam", r"Your score: \d+ of 1000\. (Sorry, please try again!|Congratulations!)", "alt+e")

        # The wrong-answer review: the question, both marks in words, a move.
        step(speech, "wrong answers", r"Wrong answer 1 of \d+ read only text\. \S", "alt+v")
        step(speech, "Tab to the exhibit or answer", r"\S", "Tab")
        said = ""
        for _ in range(4):
            said = step(speech, "Tab", r"\S", "Tab")
            if "Choice A" in said:
                break
        assert re.search(r"Choice A.*check box.*(not correct|correct)", said), said
        step(speech, "candidate's mark", r"Choice A.*(not your choice|your choice)", "Tab")
        step(speech, "Page Down in review", r"Wrong answer 2 of \d+", "Page_Down")
        step(speech, "time key in review", r"Wrong answer 2 of \d+\.", "F2")
        step(speech, "back to the score sheet", r"Score Sheet", "alt+s")
        step(speech, "Exit", r"Quillmark", "alt+e")
        print("Orca spoke every step of the exam")
    finally:
        if program:
            program.terminate()
            program.wait(timeout=10)
        orca.terminate()
        try:
            orca.wait(timeout=10)
        except subprocess.TimeoutExpired:
            orca.kill()


if __name__ == "__main__":
    main()
