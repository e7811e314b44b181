"""The settings window against the local service: opened from the menu and, as the firm-drive
chip opens it, at a pane and a case; a theme chosen there reaching every open window; another
device signed out on the service. Each test starts the program afresh and signs in."""

from desktop import wait_for

CASE = "Calder Freight v. Norwood Logistics"
OTHER_CASE = "sample-brightwater-supply"


def signed_in(new_app):
    app = new_app()
    app.wait_text("Sign in with your browser")
    app.click("Sign in with your browser")
    app.wait_text(CASE, 30)
    return app


def theme(app):
    return app.js("return document.documentElement.getAttribute('data-theme')")


def test_settings_open_from_the_menu_and_at_a_pane_and_a_case(new_app, service):
    app = signed_in(new_app)
    app.click_menu("app.preferences")
    app.handle_where(lambda u: u == "ozt://localhost/index.html?view=prefs")
    app.wait_text(service.origin)  # General names the signed-in server
    # The page names itself once the pane has drawn.
    title = wait_for(lambda: app.js("return document.title") == "General" or None)
    assert title, app.js("return document.title")

    app.to_main()
    assert app.invoke("open_prefs", {"pane": "files", "matterId": OTHER_CASE}) == ["ok", None]
    app.handle_where(lambda u: u.endswith(f"view=prefs&pane=files&matter={OTHER_CASE}"))
    app.wait_text("For the firm")  # the case's file settings, read from the service
    focused = wait_for(lambda: app.js("return document.querySelector('.prefs-case.hl')?.innerText"))
    assert focused and focused.startswith("Brightwater Supply Agreement"), focused
    assert app.js("return document.title") == "Files"
    assert f"GET /api/v1/matters/{OTHER_CASE}/files-settings 200" in service.requests()
    app.screenshot("settings-files.png")


def test_a_theme_chosen_in_settings_reaches_every_open_window(new_app):
    app = signed_in(new_app)
    assert app.invoke("open_case", {"matterId": "sample-calder-freight", "title": CASE})[0] == "ok"
    case = app.handle_where(lambda u: "view=case" in u)
    app.to_main()
    assert app.invoke("open_prefs", {"pane": "general"})[0] == "ok"
    prefs = app.handle_where(lambda u: "view=prefs" in u)
    app.wait_text("Appearance")
    for wanted, label in (("dark", "Dark"), (None, "System")):
        app.switch(prefs)
        app.click(label, "[aria-label=Appearance] [role=radio]")
        for handle in (prefs, case, app.main):
            app.switch(handle)
            seen = wait_for(lambda: theme(app) == wanted, 5)
            assert seen, f"{app.url()} shows the theme {theme(app)!r}, not {wanted!r}"


def test_signing_out_another_device_reaches_the_service(new_app, service):
    app = signed_in(new_app)
    assert app.invoke("open_prefs", {"pane": "devices"})[0] == "ok"
    app.handle_where(lambda u: "view=prefs" in u)
    app.wait_text("Signed-in devices")
    other = wait_for(lambda: app.js(
        "const row = [...document.querySelectorAll('.prefs-case')].find(r => r.querySelector('button'));"
        "return row && row.querySelector('.name').textContent;"))
    assert other, "no other device is listed"
    app.js("[...document.querySelectorAll('.prefs-case')].find(r => r.querySelector('button'))"
           ".querySelector('button').click()")
    app.wait_text(f"Sign out {other}?")
    app.click("Sign Out", "[role=dialog] button")
    app.wait_text(f"Signed out {other}")
    assert wait_for(lambda: any(line.startswith("DELETE /api/v1/devices/") and line.endswith(" 200")
                                for line in service.requests()), 5), service.requests()[-5:]
    assert wait_for(lambda: other not in app.js(
        "return [...document.querySelectorAll('.prefs-case .name')].map(n => n.textContent).join('|')"), 5)
    app.screenshot("settings-devices.png")
