"""The editor's server as a local tool must be: reachable only from its own
page, bounded in what it takes, fixed to its one document, and alive after
any request. Plain HTTP against a real server process; no browser."""

from __future__ import annotations

import json
import socket
import time
from pathlib import Path

import httpx
import pytest

from quilm_grid import Grid
from quilm_grid.editor.document import switch_on_extensions
from quilm_grid.editor.limits import MAX_BODY_BYTES

from conftest import EditorServer

SCREEN = {"top": 0, "left": 0, "bottom": 9, "right": 4}


@pytest.fixture
def http(server):
    with httpx.Client(base_url=server.url, timeout=30) as client:
        yield client


def origin_of(server) -> str:
    return server.url.rstrip("/")


def edit(http, **operation):
    return http.post("/api/edit", json={**operation, "view": SCREEN})


def shown(answer) -> dict[str, str]:
    return {f"{chr(65 + c['c'])}{c['r'] + 1}": c["v"] for c in answer["cells"]}


def port_of(server) -> int:
    return int(server.url.rsplit(":", 1)[1].strip("/"))


# -- who may call -----------------------------------------------------------

@pytest.mark.parametrize("host, status", [
    ("127.0.0.1:{port}", 200),
    ("localhost:{port}", 200),
    ("attacker.example:{port}", 421),  # DNS rebinding: a foreign name resolved to 127.0.0.1
    ("attacker.example", 421),
    ("127.0.0.1:{other}", 421),
    ("", 421),
])
def test_only_its_own_host_is_served(server, http, host, status):
    port = port_of(server)
    answer = http.get("/api/state", headers={"host": host.format(port=port, other=port + 1)})
    assert answer.status_code == status
    assert http.get("/", headers={"host": host.format(port=port, other=port + 1)}).status_code == status


@pytest.mark.parametrize("origin", ["http://attacker.example", "null", "http://localhost:1",
                                    "https://127.0.0.1:{port}"])
def test_other_origins_are_refused_and_change_nothing(server, http, origin):
    origin = origin.format(port=port_of(server))
    refused = http.post("/api/edit", json={"op": "set", "cells": [["A1", "pwned"]]},
                        headers={"origin": origin})
    assert refused.status_code == 403
    assert http.get("/api/state", headers={"origin": origin}).status_code == 403
    assert shown(http.post("/api/view", json={"view": SCREEN}).json()) == {}
    assert "access-control-allow-origin" not in refused.headers


@pytest.mark.parametrize("site, status", [("cross-site", 403), ("same-site", 403),
                                          ("same-origin", 200), ("none", 200)])
def test_the_browser_marks_of_other_sites_are_refused(http, site, status):
    assert http.get("/api/state", headers={"sec-fetch-site": site}).status_code == status


def test_its_own_origin_is_served(server, http):
    answer = http.post("/api/edit", json={"op": "set", "cells": [["A1", "1"]], "view": SCREEN},
                       headers={"origin": origin_of(server), "sec-fetch-site": "same-origin"})
    assert answer.status_code == 200 and shown(answer.json()) == {"A1": "1"}


def test_writes_need_a_json_body_that_a_form_cannot_send(http):
    form = http.post("/api/edit", content='{"op": "set", "cells": [["A1", "x"]]}',
                     headers={"content-type": "text/plain"})
    assert form.status_code == 415
    assert http.request("OPTIONS", "/api/edit").status_code == 405  # no preflight is granted
    assert http.put("/api/edit", json={}).status_code == 405
    assert shown(http.post("/api/view", json={"view": SCREEN}).json()) == {}


def test_answers_forbid_framing_and_foreign_scripts(http):
    page = http.get("/")
    assert page.status_code == 200 and "<title>quilm editor</title>" in page.text
    assert page.headers["x-frame-options"] == "DENY"
    assert "frame-ancestors 'none'" in page.headers["content-security-policy"]
    assert http.get("/static/js/main.js").headers["content-type"].startswith("text/javascript")


def test_it_listens_on_127_0_0_1_only(server):
    assert server.url.startswith("http://127.0.0.1:")
    other_loopback = socket.socket()
    other_loopback.settimeout(5)
    try:  # bound to every address, the server would answer here too
        with pytest.raises(OSError):
            other_loopback.connect(("127.0.0.2", port_of(server)))
    finally:
        other_loopback.close()


# -- what a request may carry -------------------------------------------------

def test_bodies_are_bounded(http):
    big = b'{"op": "paste_csv", "at": "A1", "text": "' + b"x" * MAX_BODY_BYTES + b'"}'
    assert http.post("/api/edit", content=big, headers={"content-type": "application/json"}).status_code == 413

    def chunks():  # no declared length: read up to the bound, then refused
        yield b'{"op": "paste_csv", "at": "A1", "text": "'
        for _ in range(MAX_BODY_BYTES // 65536 + 1):
            yield b"y" * 65536
        yield b'"}'
    assert http.post("/api/edit", content=chunks(), headers={"content-type": "application/json"}).status_code == 413
    assert http.get("/api/state").status_code == 200


@pytest.mark.parametrize("body, message", [
    ({"op": "set", "cells": [["AAAA1", "1"]]}, "not a cell of this sheet"),
    ({"op": "set", "cells": [["A1000001", "1"]]}, "not a cell of this sheet"),
    ({"op": "set", "cells": [["a1", "1"]]}, "not a cell of this sheet"),
    ({"op": "set", "cells": [["A1", 5]]}, "[id, text] pairs"),
    ({"op": "set", "cells": []}, "[id, text] pairs"),
    ({"op": "insert_rows", "index": -1}, "index must be"),
    ({"op": "insert_rows", "index": 0, "count": 10**9}, "count must be"),
    ({"op": "delete_cols", "index": 18_278}, "index must be"),
    ({"op": "clear", "range": "A1:ZZZ1000000"}, "at most"),
    ({"op": "paste", "at": "A1", "clip": 12345}, "nothing copied"),
    ({"op": "save_as", "path": "/tmp/elsewhere.quilm"}, "unknown operation"),
    ({"op": "set", "cells": [["A1", "x" * 40_000]]}, "at most"),
])
def test_requests_beyond_the_limits_are_refused_with_a_reason(http, body, message):
    answer = http.post("/api/edit", json=body)
    assert answer.status_code == 400 and message in answer.json()["error"]


def test_views_are_bounded_and_checked(http):
    too_big = {"top": 0, "left": 0, "bottom": 9_999, "right": 99}
    assert http.post("/api/view", json={"view": too_big}).status_code == 400
    assert http.post("/api/view", json={"view": {"top": 5, "left": 0, "bottom": 4, "right": 0}}).status_code == 400
    assert http.post("/api/view", content=b"not json", headers={"content-type": "application/json"}).status_code == 400
    assert http.post("/api/view", json=[1, 2]).status_code == 400
    refused = http.post("/api/edit", json={"op": "set", "cells": [["A1", "1"]], "view": too_big})
    assert refused.status_code == 400  # checked before the edit is made: nothing changed
    assert shown(http.post("/api/view", json={"view": SCREEN}).json()) == {}
    corner = {"top": 999_990, "left": 18_270, "bottom": 999_999, "right": 18_277}
    assert http.post("/api/view", json={"view": corner}).json()["cells"] == []


# -- one document, always answering -------------------------------------------------

def wait_for(condition, what, seconds=15.0):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"waited for {what}")
        time.sleep(0.05)


def saved_raw(path: Path) -> dict:
    try:
        return Grid.open(path, setup=switch_on_extensions).raw_cells()
    except Exception:  # not written yet
        return {}


def test_every_change_is_saved_to_the_file_fixed_at_start(server, http):
    assert edit(http, op="set", cells=[["A1", "41"], ["B1", "=A1+1"]]).status_code == 200
    wait_for(lambda: saved_raw(server.document) == {"A1": "41", "B1": "=A1+1"}, "the save")
    edit(http, op="insert_rows", index=0)
    wait_for(lambda: saved_raw(server.document) == {"A2": "41", "B2": "=A2+1"}, "the structural edit saved")
    edit(http, op="set", cells=[["C1", "x"]], path="/tmp/elsewhere.quilm")  # the path is never read
    wait_for(lambda: "C1" in saved_raw(server.document), "the third save")
    assert sorted(p.name for p in server.document.parent.iterdir() if p.suffix == ".quilm") == ["sheet.quilm"]


def test_operation_errors_are_reported_and_the_server_stays_up(server, http):
    edit(http, op="set", cells=[["A1", "=B1"], ["B1", "1"]])
    cycle = edit(http, op="set", cells=[["B1", "=A1"]]).json()
    assert cycle["error"] == "#CIRCULAR! Cycle detected involving: A1, B1"
    assert cycle["changed"] is True  # the edit stays, as the sheet keeps it
    assert shown(cycle)["A1"] == "#CIRCULAR!"
    assert edit(http, op="undo").json()["error"] is None
    redone = edit(http, op="redo").json()  # the cycle comes back, and says so
    assert redone["error"] == cycle["error"] and shown(redone)["B1"] == "#CIRCULAR!"
    edit(http, op="undo")
    answer = edit(http, op="set", cells=[["C1", "=A1*3"]]).json()
    assert shown(answer) == {"A1": "1", "B1": "1", "C1": "3"}

    failing = edit(http, op="set", cells=[["D1", "=1+"], ["D2", "=NOPE(1)"], ["D3", "=1/0"]]).json()
    assert failing["error"] is None  # failing formulas are values, not operation errors
    errors = {c["r"]: (c["v"], c["tip"]) for c in failing["cells"] if c["c"] == 3 and c["k"] == "e"}
    assert errors[1] == ("#NAME?", "#NAME?") and errors[2] == ("#DIV/0!", "#DIV/0!")
    assert errors[0][0] == errors[0][1] != ""  # the parser's message, shown whole
    assert server.running()


def test_a_file_saved_with_a_cycle_opens_showing_it(tmp_path, start_server):
    grid = Grid(setup=switch_on_extensions)
    grid.set_cells([("A1", "=B1"), ("B1", "1")])
    with pytest.raises(ValueError):
        grid.set_cells([("B1", "=A1")])
    grid.save(tmp_path / "cycle.quilm")
    editor = start_server(tmp_path / "cycle.quilm")
    with httpx.Client(base_url=editor.url, timeout=30) as http:
        view = http.post("/api/view", json={"view": SCREEN}).json()
    assert shown(view) == {"A1": "#CIRCULAR!", "B1": "#CIRCULAR!"}
    assert view["cells"][0]["tip"] == "#CIRCULAR! Cycle detected involving: A1, B1"


def test_a_file_that_is_not_a_grid_is_refused_at_start(tmp_path):
    document = tmp_path / "notes.txt"
    document.write_text("just text")
    editor = EditorServer(document, tmp_path)
    with pytest.raises(AssertionError, match="cannot open"):
        editor.start()
    assert document.read_text() == "just text"


def test_undo_with_nothing_to_undo_changes_nothing(http):
    answer = edit(http, op="undo").json()
    assert answer["changed"] is False and answer["can_undo"] is False


def test_completion_and_signature_help(http):
    answer = http.post("/api/assist", json={"formula": "=SUM(A1,", "cursor": 8}).json()
    assert answer["signature"]["function"]["name"] == "SUM" and answer["signature"]["active_param"] == 1
    answer = http.post("/api/assist", json={"formula": "=su", "cursor": 99}).json()
    assert [item["label"] for item in answer["complete"]["items"]] == ["SUM"]
    assert http.post("/api/assist", json={"formula": 5, "cursor": 0}).status_code == 400


def test_events_tell_other_windows_of_each_change(server, http):
    with httpx.Client(base_url=server.url, timeout=30) as listener:
        with listener.stream("GET", "/api/events") as stream:
            lines = stream.iter_lines()
            first = json.loads(next(line for line in lines if line.startswith("data:"))[5:])
            http.post("/api/edit", json={"op": "set", "cells": [["A1", "1"]], "client": "w1"})
            event = json.loads(next(line for line in lines if line.startswith("data:"))[5:])
    assert event["client"] == "w1" and event["version"] > first["version"]
    assert event["session"] == first["session"]
