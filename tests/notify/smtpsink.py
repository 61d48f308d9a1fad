"""A mail server for the tests of quorix-notify, on 127.0.0.1.

    python3 smtpsink.py FOLDER accept|refuse|refuse:ADDRESS

Listens on a free port and prints it on a line of its own once it listens.
accept: every message is written to FOLDER as <n>.eml, its envelope first
(X-Envelope-From:, one X-Envelope-To: per recipient), then answered 250.
refuse: every message is answered 550 and nothing is written.
refuse:ADDRESS: as accept, but the recipient ADDRESS is refused (550 to its
RCPT TO), so that a mail to it is not taken.
Ends when standard input closes or the process is killed.
"""
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP


class Handler:
    def __init__(self, folder, refuse, refused_to):
        self.folder = folder
        self.refuse = refuse
        self.refused_to = refused_to.lower()
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refused_to and address.lower() == self.refused_to:
            return "550 5.1.1 Recipient address rejected"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse:
            return "550 5.7.1 Mailbox unavailable"
        self.count += 1
        head = "X-Envelope-From: %s\r\n" % envelope.mail_from
        head += "".join("X-Envelope-To: %s\r\n" % r for r in envelope.rcpt_tos)
        path = os.path.join(self.folder, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(head.encode() + envelope.original_content)
        os.replace(path + ".part", path)
        return "250 2.0.0 OK"


async def main():
    folder, mode = sys.argv[1], sys.argv[2]
    refused_to = mode[len("refuse:"):] if mode.startswith("refuse:") else ""
    handler = Handler(folder, mode == "refuse", refused_to)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(handler, enable_SMTPUTF8=True), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    # Standard input closing (the test ends) stops the server.
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


asyncio.run(main())
