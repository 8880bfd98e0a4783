#!/usr/bin/env python3
"""Builds assets/Scenes/Showcase.json from the render, effects and UI demo
scenes plus music and one line of text in each of the twelve languages.

Run it again after changing a demo scene: python3 tools/make_showcase.py
"""
import copy
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "assets" / "Scenes"


def load(name):
    return json.loads((SCENES / f"{name}.json").read_text(encoding="utf-8"))["objects"]


def pick(objects, name):
    for o in objects:
        if o.get("name") == name:
            return copy.deepcopy(o)
    raise SystemExit(f"no object {name!r} in a demo scene")


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "pivot": list(pivot), "anchoredPosition": list(pos),
                                                "sizeDelta": list(size)}}


LANGUAGES = ["English", "Korean", "ChineseSimplified", "ChineseTraditional", "Japanese", "French", "German",
             "Spanish", "Portugues", "Italian", "Russian", "Arabic"]
FONTS = {"Korean": "NotoSansCJKKR", "ChineseSimplified": "NotoSansCJKSC", "ChineseTraditional": "NotoSansCJKTC",
         "Japanese": "NotoSansCJKJP", "Arabic": "NotoSansArabic"}

render = load("RenderDemo")
fx = load("FxDemo")
ui = load("UIDemo")

objects = [o for o in render]

# Effects beside the road, in front of the truck.
burst = pick(fx, "Burst")
burst["transform"]["position"] = [-1.9, 2.6, 4.5]
fountain = pick(fx, "Fountain")
fountain["transform"]["position"] = [-2.2, 0.05, 0.5]
orbit = pick(fx, "Orbit")
orbit["transform"]["position"] = [2.4, 1.6, 1.0]
objects += [burst, fountain, orbit]

# Sounds and music.
objects.append({"name": "SoundManager", "components": [
    {"type": "SoundManager", "fields": {"maxStreams": 4, "soundClipSources": ["Click", "Pop", "Catch"]}}]})
objects.append({"name": "Music", "components": [
    {"type": "AudioSource", "fields": {"clip": "BGM", "loop": True, "playOnAwake": False, "volume": 0.6}},
    {"type": "BGMPlayer", "fields": {"autoPlay": True}}]})

# The canvas: the twelve languages on a panel at the top, a fading screen
# and the demo's button at the bottom.
canvas = {"name": "Canvas", "components": [
    {"type": "RectTransform"}, {"type": "Canvas"},
    {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}}],
    "children": []}

line_height = 44
panel_height = line_height * len(LANGUAGES) + 48
panel = {"name": "Languages", "components": [
    rect((0, 1), (1, 1), (0, -24), (-48, panel_height), (0.5, 1)),
    {"type": "Image", "fields": {"color": [0.06, 0.08, 0.14, 0.62], "raycastTarget": False}}],
    "children": []}
for i, language in enumerate(LANGUAGES):
    label = {"type": "TextLabel", "fields": {
        "text": "", "color": [1, 1, 1, 1], "raycastTarget": False, "fontSize": 32,
        "alignment": "Right" if language == "Arabic" else "Left",
        "enableWordWrapping": False}}
    if language in FONTS:
        label["fields"]["font"] = {"asset": f"Fonts/{FONTS[language]}"}
    panel["children"].append({"name": language, "components": [
        rect((0, 1), (1, 1), (0, -24 - line_height * i), (-64, line_height), (0.5, 1)),
        label,
        {"type": "GameTextComponent", "fields": {"gameTextSet": {"asset": f"Texts/Showcase/{language}"}}}]})
canvas["children"].append(panel)

ui_canvas = pick(ui, "Canvas")
screen = next(c for c in ui_canvas["children"] if c["name"] == "Screen")
screen["components"][0] = rect((0.5, 0), (0.5, 0), (-300, 560), (300, 300))
screen["components"][3]["fields"]["canvasGroup"] = {"ref": "Canvas/Screen"}
for child in screen.get("children", []):
    if child["name"] == "Stripe":
        child["components"][0] = rect((0, 0.5), (1, 0.5), (0, 0), (-60, 60))
    if child["name"] == "Badge":
        child["components"][0] = rect((0.5, 1), (0.5, 1), (0, -80), (110, 110))
button = next(c for c in ui_canvas["children"] if c["name"] == "Button")
button["components"][0] = rect((0.5, 0), (0.5, 0), (160, 560), (480, 180))
canvas["children"] += [screen, button]
objects.append(canvas)

# The framework's start-up pair, so settings behave as in the game.
objects.append({"name": "PlayerDataManager", "components": [
    {"type": "PlayerDataManager", "fields": {"playerDataType": "PlayerData"}}]})
objects.append({"name": "GameController", "components": [{"type": "GameControllerBase"}]})

out = SCENES / "Showcase.json"
out.write_text(json.dumps({"objects": objects}, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
print(f"wrote {out.relative_to(ROOT)} with {len(objects)} root objects")
