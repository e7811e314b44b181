"""Reading a pleading into an open case against the local service: the recorded reading plays
through to its review and the picks reach the service; a pleading the program will not send
stops the reading with the reason. Each test starts the program afresh and signs in."""

import os

from desktop import wait_for
from test_main_window import CASE_ID, open_case_by_double_click, sign_in
from test_shell import answer_dialog

DIALOG = "[role=dialog]"
# The recording plays paced by the page (about 20 s here) whatever the service's pace.
READING_LIMIT = 120


def open_read_in(app, service):
    sign_in(app, service)
    case = open_case_by_double_click(app)
    app.switch(case)
    app.wait_text("Read In a Pleading…", 30)  # the overview offers it on a litigation case
    app.click("Read In a Pleading…")
    assert wait_for(lambda: "CAL-0101" in (dialog_text(app) or ""), 15), app.text()[:400]
    return case


def dialog_text(app):
    return app.js("const d = document.querySelector(arguments[0]); return d ? d.innerText : null;", DIALOG)


def test_a_pleading_read_in_plays_to_its_review_and_adds_the_picks(new_app, service):
    app = new_app()
    open_read_in(app, service)
    mark = len(service.requests())
    picked = app.js("const row = [...document.querySelectorAll('[role=option]')]"
                    ".find(r => r.textContent.includes('CAL-0101'));"
                    "if (!row) return false; row.click(); return true;")
    assert picked, dialog_text(app)
    app.wait_text("Read In a Pleading — CAL-0101 · Complaint")
    # The board fills as the findings play, before the review takes over.
    assert wait_for(lambda: "Count 1" in (dialog_text(app) or ""), READING_LIMIT, 0.2), dialog_text(app)
    app.wait_text("Add to Case", READING_LIMIT)
    review = dialog_text(app)
    for section in ("The Pleading", "Claims · ", "Parties · ", "People · ", "Dates · ", "selected"):
        assert section in review, review
    seen = service.requests()[mark:]
    assert f"POST /api/v1/matters/{CASE_ID}/evidence/cal-0101/read 200" in seen, seen
    app.screenshot("case-read-in-review.png")

    app.click("Add to Case", f"{DIALOG} button")
    app.wait_text(" from CAL-0101 · Complaint")
    assert wait_for(lambda: dialog_text(app) is None, 10), "the dialog stayed open"
    assert "The reading stopped" not in app.text()
    applied = [r for r in service.requests()[mark:] if "/ingestions/" in r]
    assert applied == [f"POST /api/v1/matters/{CASE_ID}/ingestions/ing-cal-0101/apply 200"], applied


def test_a_pleading_over_the_size_limit_stops_the_reading_with_the_reason(new_app, service, tmp_dir):
    app = new_app()
    open_read_in(app, service)
    path = os.path.join(tmp_dir, "Oversized complaint.pdf")
    with open(path, "wb") as f:
        f.truncate(100 * 1024 * 1024 + 1)  # one byte over what may be sent; sparse, so instant
    mark = len(service.requests())
    app.click("Choose File…", f"{DIALOG} button")
    answer_dialog(app, "^Choose the Pleading$", path)
    app.wait_text("Files over 100 MB can't be added.", 30)
    text = dialog_text(app)
    assert "Read In a Pleading — Oversized complaint.pdf" in text and "The reading stopped" in text, text
    assert app.js("return [...document.querySelectorAll(arguments[0] + ' button')]"
                  ".find(b => b.textContent.trim() === 'Review').disabled", DIALOG) is True
    # Nothing was saved or read.
    sent = [r for r in service.requests()[mark:] if "/uploads" in r or r.endswith("/read 200")]
    assert sent == [], sent
    app.click("Cancel", f"{DIALOG} button")
    assert wait_for(lambda: dialog_text(app) is None, 5), "the dialog stayed open"
