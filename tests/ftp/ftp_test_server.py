#!/usr/bin/python3
"""A loopback FTP server for the FTP tests and the upload benchmark.

Serves ROOT to one user on 127.0.0.1, on a free port that it prints as the first line of
its standard output once it is listening. Every command it receives is appended to the
command log (one line: the command name, a blank, its argument; the password is masked),
so a test can check what the client sent and in which order. Active mode (PORT/EPRT) works
as usual; passive mode is left on too, it is simply not used by the program.
"""

import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True, help="folder served as the server's /")
    parser.add_argument("--user", default="tester")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--log", required=True, help="file receiving the command log")
    parser.add_argument("--login-folder", default="/",
                        help="server folder the session starts in (created below ROOT)")
    options = parser.parse_args()

    logging.basicConfig(level=logging.ERROR)
    os.makedirs(os.path.join(options.root, options.login_folder.lstrip("/")), exist_ok=True)
    command_log = open(options.log, "a", buffering=1, encoding="utf-8", errors="replace")

    class LoggingHandler(FTPHandler):
        def pre_process_command(self, line, cmd, arg):
            # Clients precede ABOR with Telnet IP/Synch bytes; the handler itself recognises
            # such commands by their last four characters, and so does the log.
            name = cmd
            if name not in self.proto_cmds and name[-4:] in ("ABOR", "STAT", "QUIT"):
                name = name[-4:]
            shown = "******" if name == "PASS" else arg
            command_log.write((name + " " + shown).rstrip() + "\n")
            super().pre_process_command(line, cmd, arg)

        def on_login(self, username):
            self.fs.cwd = options.login_folder

    authorizer = DummyAuthorizer()
    authorizer.add_user(options.user, options.password, options.root, perm="elradfmwMT")
    LoggingHandler.authorizer = authorizer
    LoggingHandler.banner = "Tarn Vel test server ready."
    # A rejected login is answered at once rather than after the usual pause.
    LoggingHandler.auth_failed_timeout = 0

    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
    print(server.address[1], flush=True)
    try:
        server.serve_forever(timeout=0.2, handle_exit=True)
    finally:
        server.close_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
