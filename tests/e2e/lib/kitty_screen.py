# The screen of a kitty through its remote control socket, as `kitty @ get-text` gives it,
# without starting kitty's own Python for each look:  kitty_screen.py SOCKET_PATH
import json, socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
cmd = {"cmd": "get-text", "version": [0, 26, 5], "payload": {}}
s.sendall(b"\x1bP@kitty-cmd" + json.dumps(cmd).encode() + b"\x1b\\")
data = b""
while not data.endswith(b"\x1b\\"):
    chunk = s.recv(65536)
    if not chunk: break
    data += chunk
reply = json.loads(data[len(b"\x1bP@kitty-cmd"):-2])
sys.stdout.write(reply.get("data", ""))
