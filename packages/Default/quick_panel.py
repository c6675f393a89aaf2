# The window command "quick_panel": {"items": [{"caption": text, "command": name, "args": value}]}.
# The captions fill the window's quick panel; the chosen item's command runs on the window with
# its args. Items without a text caption and a command name are left out.
import quillet_api as api

# Ids the editor knows our objects by: the ids of the Python objects, kept alive here until the
# editor releases them.
_commands = {}  # command id -> window id
_prompts = {}  # on-select callback id -> (window id, items)


class _Id:
    pass


def _new_id():
    token = _Id()
    return id(token), token


_alive = {}


def _window_commands(window):
    command_id, token = _new_id()
    _alive[command_id] = token
    _commands[command_id] = window
    return [command_id]


def _choices(args):
    items = args.get("items") if isinstance(args, dict) else None
    if not isinstance(items, list):
        return []
    out = []
    for item in items:
        if not isinstance(item, dict):
            continue
        caption, command = item.get("caption"), item.get("command")
        if isinstance(caption, str) and isinstance(command, str) and command:
            out.append((caption, command, item.get("args")))
    return out


def _run(command_id, token, args):
    if command_id not in _commands:
        return None
    window = _commands[command_id]
    choices = _choices(args)
    if not choices:
        return 0
    callback_id, callback = _new_id()
    _alive[callback_id] = callback
    _prompts[callback_id] = (window, choices)
    api.window_show_quick_panel(window, [c[0] for c in choices], 1, callback_id, 0, 0, 0)
    return 0


def _chosen(callback_id, index):
    prompt = _prompts.get(callback_id)
    if prompt is None:
        return None
    window, choices = prompt
    if 0 <= index < len(choices):
        _, command, args = choices[index]
        api.window_run_command(window, command, args)
    return 0


def _release(object_id):
    _commands.pop(object_id, None)
    _prompts.pop(object_id, None)
    _alive.pop(object_id, None)


def _mine(answer):
    return lambda command_id, *rest: answer if command_id in _commands else None


api.on_window_commands_query(_window_commands)
api.on_command_name(_mine("quick_panel"))
api.on_command_description(_mine(""))
api.on_command_is_enabled(_mine(True))
api.on_command_is_visible(_mine(True))
api.on_command_is_checked(_mine(False))
api.on_command_run(_run)
api.on_integer_callback(_chosen)
api.on_release(_release)
