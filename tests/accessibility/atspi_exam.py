"""Drives the demo program as a screen reader and a keyboard-only candidate do.

Through AT-SPI it checks the names of the exam's controls, that the review's
read-only controls refuse changes from the assistive side, and, with real key
presses only, takes a whole exam from the Exam menu to the score sheet's Exit
and checks the score. Run by run_atspi_exam.sh with the folder of a copy of
the built programs as its argument.
"""

import os
import re
import sqlite3
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

BIN = sys.argv[1]
DATABASE = os.path.join(BIN, "crv009.mdb")
WRONG_ON_PURPOSE = 3  # the first questions are answered wrongly


# Name changes announced by the program, as (role, name) of their source.
NAME_CHANGES = []


def record_name_change(event):
    try:
        NAME_CHANGES.append((event.source.getRole(), event.source.name))
    except Exception:
        pass


def wait_for(what, probe, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = probe()
        except Exception:  # objects come and go while windows change
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)
    time.sleep(0.2)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)


def choose_first_entry(menu_key, arrived, what):
    """Opens a menu with its access key and takes its first entry. A key sent
    while a busy machine still draws the menu can be lost, so it tries again."""
    for _ in range(3):
        keys(menu_key)
        time.sleep(0.5)
        keys("Return")
        try:
            return wait_for(what, arrived, timeout=8)
        except AssertionError:
            keys("Escape", "Escape")
    raise AssertionError("the menu did not lead to " + what)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def window(app, title_start):
    for frame in app:
        if frame is not None and frame.name.startswith(title_start) and showing(frame):
            return frame
    return None


def find(root, name, roles=None, description=None):
    def wanted(acc):
        return (acc.name == name and showing(acc)
                and (roles is None or acc.getRole() in roles)
                and (description is None or acc.description == description))
    return pyatspi.findDescendant(root, wanted)


def find_by_description(root, description):
    return pyatspi.findDescendant(root, lambda acc: acc.description == description and showing(acc))


def text_box(root, name):
    return find(root, name, (pyatspi.ROLE_TEXT,))


def question_box(root):
    """The question box, named by its position: "Question 4 of 20"."""
    return pyatspi.findDescendant(root, lambda acc: acc.getRole() == pyatspi.ROLE_TEXT and showing(acc)
                                  and re.match(r"Question \d+( of \d+)?(\.|$)", acc.name or ""))


def text_of(acc):
    text = acc.queryText()
    return text.getText(0, text.characterCount)


def focused(app):
    return pyatspi.findDescendant(app, lambda acc: acc.getState().contains(pyatspi.STATE_FOCUSED))


CHOICE_ROLES = (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON)


def choice(root, letter):
    return find(root, "Choice " + letter, CHOICE_ROLES)


def is_checked(acc):
    return acc.getState().contains(pyatspi.STATE_CHECKED)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def refuses_edit(acc):
    """True when the text cannot be changed through the assistive interface."""
    before = text_of(acc)
    try:
        editable = acc.queryEditableText()
    except NotImplementedError:
        return acc.getState().contains(pyatspi.STATE_READ_ONLY) or not acc.getState().contains(pyatspi.STATE_EDITABLE)
    editable.setTextContents("changed by a tool")
    editable.insertText(0, "changed", len("changed"))
    return text_of(acc) == before


def refuses_toggle(acc):
    before = is_checked(acc)
    try:
        action = acc.queryAction()
        for index in range(action.nActions):
            action.doAction(index)
        count = action.nActions
    except NotImplementedError:
        count = 0
    time.sleep(0.2)
    return count == 0 and is_checked(acc) == before and acc.getState().contains(pyatspi.STATE_READ_ONLY)


def answer_key():
    with sqlite3.connect(DATABASE) as db:
        rows = db.execute("SELECT ID, question, question_type, correctanswer1, correctanswer2, correctanswer3, "
                          "correctanswer4 FROM IIS_Exam11").fetchall()
    return {row[0]: (row[1], row[2], [k for k in range(4) if row[3 + k]]) for row in rows}


def check_review(app):
    """The review's choices and texts are read-only to assistive tools; keys 1-4 show a choice."""
    review = choose_first_entry("alt+r", lambda: window(app, "Review"), "the review window")
    wait_for("the review to take the keyboard", lambda: review.getState().contains(pyatspi.STATE_ACTIVE))
    wait_for("Choice A in review", lambda: choice(review, "A"))
    for letter in "ABCD":
        acc = choice(review, letter)
        check(refuses_toggle(acc), "review Choice %s changed by an assistive action" % letter)
    check(refuses_edit(question_box(review)), "review question edited by an assistive tool")
    for name in ("Explanation", "Answer A"):
        check(refuses_edit(text_box(review, name)), "review %s edited by an assistive tool" % name)
    keys("3")
    wait_for("the focus on Choice C", lambda: (focused(review) or review).name == "Choice C")
    keys("alt+e")
    wait_for("the main window after End", lambda: not window(app, "Review")
             and window(app, "Quillmark").getState().contains(pyatspi.STATE_ACTIVE))


def start_exam(app):
    choose_first_entry("alt+e", lambda: focused(app) and focused(app).getRole() == pyatspi.ROLE_TEXT, "the name prompt")
    type_text("Keyboard Candidate")
    keys("Return")
    wait_for("the test information screen", lambda: find(app, "Next >>", (pyatspi.ROLE_PUSH_BUTTON,)))
    keys("Return")
    wait_for("the instructions", lambda: find(app, "OK", (pyatspi.ROLE_PUSH_BUTTON,)))
    keys("space")
    exam = wait_for("the exam window", lambda: window(app, "Demo Exam"))
    wait_for("the exam to take the keyboard", lambda: exam.getState().contains(pyatspi.STATE_ACTIVE))
    return exam


def check_exam_names(exam, key):
    check(question_box(exam) is not None and question_box(exam).name == "Question 1 of 20",
          "no control named Question 1 of 20")
    check(text_box(exam, "Question ID") is not None, "no control named Question ID")
    check(find_by_description(exam, "Time left") is not None, "the clock does not say Time left")
    counter = find_by_description(exam, "Question number")
    check(counter is not None and counter.name == "1", "the counter is not named 1")
    question_id = int(text_of(text_box(exam, "Question ID")))
    for index, letter in enumerate("ABCD"):
        acc = choice(exam, letter)
        check(acc is not None, "no control named Choice " + letter)
        answer = text_of(text_box(exam, "Answer " + letter))
        check(acc.description == answer, "Choice %s is described %r, not %r" % (letter, acc.description, answer))
    check(refuses_edit(question_box(exam)), "the exam's question box was edited by an assistive tool")
    return question_id


def answer_with_keys(app, exam, key, count):
    """Answers every question with the choice keys, the first few wrongly; one
    question is answered with Tab and Space instead. Returns the right count."""
    right = 0
    tabbed = False
    for number in range(1, count + 1):
        counter = wait_for("question %d" % number,
                           lambda: (lambda c: c if c and c.name == str(number) else None)(find_by_description(exam, "Question number")))
        question_id = int(text_of(text_box(exam, "Question ID")))
        correct = key[question_id][2]
        wanted = correct if number > WRONG_ON_PURPOSE else [(correct[0] + 1) % 4] if correct else [0]
        multiple = key[question_id][1] != "single_answer"
        if multiple and not tabbed and wanted and number > WRONG_ON_PURPOSE:
            # Key 1 twice leaves choice A as it was, with the focus on it; Tab
            # passes the answer's text box on the way to the next choice.
            keys("1", "1")
            steps = []
            for previous, choice_index in zip([0] + wanted, wanted):
                steps += ["Tab", "Tab"] * (choice_index - previous)
                steps.append("space")
            keys(*steps)
            tabbed = True
        else:
            for index, choice_index in enumerate(wanted):
                keys(("1234" if (number + index) % 2 else "abcd")[choice_index])
        for letter_index, letter in enumerate("ABCD"):
            acc = choice(exam, letter)
            check(is_checked(acc) == (letter_index in wanted),
                  "question %d: Choice %s is %schecked" % (number, letter, "" if is_checked(acc) else "not "))
        right += number > WRONG_ON_PURPOSE
        if number == 2:
            # Moving on: the question box is named by the new position and
            # takes the focus, so that a screen reader says it.
            NAME_CHANGES.clear()
            keys("alt+n")
            wait_for("the counter's name change", lambda: (pyatspi.ROLE_LABEL, "3") in NAME_CHANGES)
            wait_for("the question box's new name",
                     lambda: any(role == pyatspi.ROLE_TEXT and name.startswith("Question 3 of 20")
                                 for role, name in NAME_CHANGES))
            wait_for("the focus on the question box", lambda: (focused(app) or exam).name.startswith("Question 3 of 20"))
            continue
        keys("alt+n" if number < count else "alt+e")
    return right


def main():
    key = answer_key()
    pyatspi.Registry.registerEventListener(record_name_change, "object:property-change:accessible-name")
    with sqlite3.connect(DATABASE) as db:
        questions_before = db.execute("SELECT ID, question FROM IIS_Exam1 ORDER BY ID").fetchall()
    openbox = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The window manager gives the program's windows the keyboard; it must
    # run before the first window opens.
    wait_for("the window manager", lambda: subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout.count("window id"))
    program = subprocess.Popen([os.path.join(BIN, "quizdesk_demo")], cwd=BIN,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = wait_for("the program on the accessibility bus", lambda: application(program.pid), timeout=30)
        wait_for("the main window to take the keyboard",
                 lambda: window(app, "Quillmark").getState().contains(pyatspi.STATE_ACTIVE))
        check_review(app)
        exam = start_exam(app)
        wait_for("the first question", lambda: choice(exam, "A"))
        check_exam_names(exam, key)
        count = 20
        right = answer_with_keys(app, exam, key, count)
        sheet = wait_for("the score sheet", lambda: window(app, "Score Sheet"))
        score = wait_for("the score", lambda: find_by_description(sheet, "Your score"))
        expected = (right * 1000) // count
        scored = score.name
        check(scored == "%d/1000" % expected, "score %s, expected %d/1000" % (scored, expected))
        keys("alt+e")
        wait_for("the main window after Exit", lambda: window(app, "Quillmark") and not window(app, "Score Sheet"))
        with sqlite3.connect(DATABASE) as db:
            questions_after = db.execute("SELECT ID, question FROM IIS_Exam1 ORDER BY ID").fetchall()
        check(questions_after == questions_before, "the question bank changed during the exam")
        print("keyboard-only exam scored %s; names and read-only controls as expected" % scored)
    finally:
        program.terminate()
        openbox.terminate()
        program.wait(timeout=10)
        openbox.wait(timeout=10)


if __name__ == "__main__":
    main()
