#!/usr/bin/python3
"""A real SMTP server on loopback for the mail tests (aiosmtpd).

usage: smtp_server.py OUTDIR --mode starttls|implicit|plain [--cert C --key K]
                      [--user U --password P] [--refuse ADDRESS]...
Prints the port on the first line, then serves until killed. Every accepted message is
written to OUTDIR/N.json (envelope, data, whether TLS and AUTH were used); every command
line seen goes to OUTDIR/commands.log.
"""
import argparse
import json
import socket
import ssl
import sys
import time
from pathlib import Path

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult

ap = argparse.ArgumentParser()
ap.add_argument("out")
ap.add_argument("--mode", default="starttls")
ap.add_argument("--cert")
ap.add_argument("--key")
ap.add_argument("--user")
ap.add_argument("--password")
ap.add_argument("--refuse", action="append", default=[])
args = ap.parse_args()
out = Path(args.out)
count = 0


def log(line):
    with open(out / "commands.log", "a") as f:
        f.write(line + "\n")


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in args.refuse:
            return "550 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        record = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "data": envelope.content.decode("utf-8", "replace"),
            "tls": session.ssl is not None,
            "auth": session.authenticated,
        }
        (out / f"{count}.json").write_text(json.dumps(record))
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login.decode() == args.user and auth_data.password.decode() == args.password
    log(f"AUTH {mechanism} {'accepted' if ok else 'refused'}")
    return AuthResult(success=ok, handled=False)


class LoggingSMTP(SMTP):
    async def smtp_STARTTLS(self, arg):
        log("STARTTLS")
        return await super().smtp_STARTTLS(arg)

    async def smtp_AUTH(self, arg):
        log("AUTH")
        return await super().smtp_AUTH(arg)


context = None
if args.cert:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)

kwargs = {}
if args.user:
    kwargs.update(authenticator=authenticator, auth_require_tls=args.mode != "plain")
if args.mode == "starttls":
    kwargs.update(tls_context=context, require_starttls=True)


class OurController(Controller):
    def factory(self):
        return LoggingSMTP(self.handler, **self.SMTP_kwargs)


# Controller checks itself by connecting, so it needs the port before it starts.
probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()
controller = OurController(Handler(), hostname="127.0.0.1", port=port,
                           ssl_context=context if args.mode == "implicit" else None, **kwargs)
controller.start()
print(port, flush=True)
try:
    while True:
        time.sleep(3600)
finally:
    controller.stop()
