#!/usr/bin/env python3
"""A stand-in HTTP proxy on 127.0.0.1 for the HTTP service's tests.

Usage: http_proxy.py
Takes "CONNECT host:port" (a tunnel, as for https://) and absolute-form requests
("GET http://host:port/path", as for http://; passed on in origin form, one request per
connection), for any host name: every host is 127.0.0.1 here, so a client that reaches a made-up
name has gone through the proxy. A tunnel to a host named refuse-close.test is closed at once, one
to auth-wanted.test is answered 407 (proxy authentication required) on a connection kept open.
Prints its port on one line once it listens, then, for each request it takes,
its request line. Ends when its standard input closes.
"""
import socket
import socketserver
import sys
import threading
from urllib.parse import urlsplit

PRINT = threading.Lock()


def record(line):
    with PRINT:
        print(line, flush=True)


def pipe(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    finally:
        try:
            sink.shutdown(socket.SHUT_WR)
        except OSError:
            pass


class Handler(socketserver.StreamRequestHandler):
    rbufsize = 0  # unbuffered: nothing the client sends after the request head stays behind here
    disable_nagle_algorithm = True  # what is relayed goes on at once, as the client wrote it

    def handle(self):
        line = self.rfile.readline(65536).decode("latin-1").rstrip("\r\n")
        headers = []
        while True:
            h = self.rfile.readline(65536)
            if h in (b"\r\n", b"\n", b""):
                break
            headers.append(h)
        record(line)
        method, target, version = line.split(" ", 2)
        if method == "CONNECT":
            host, _, port = target.rpartition(":")
            if host == "refuse-close.test":
                return
            if host == "auth-wanted.test":
                self.wfile.write(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                                 b"Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n")
                self.wfile.flush()
                while self.connection.recv(65536):
                    pass
                return
            upstream = socket.create_connection(("127.0.0.1", int(port)))
            upstream.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            self.wfile.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
            self.wfile.flush()
        else:
            url = urlsplit(target)
            upstream = socket.create_connection(("127.0.0.1", url.port or 80))
            upstream.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            path = url.path or "/"
            if url.query:
                path += "?" + url.query
            kept = [h for h in headers if not h.lower().startswith((b"connection:", b"proxy-connection:"))]
            upstream.sendall(("%s %s %s\r\n" % (method, path, version)).encode("latin-1") + b"".join(kept) +
                             b"Connection: close\r\n\r\n")
        back = threading.Thread(target=pipe, args=(upstream, self.connection), daemon=True)
        back.start()
        if method == "CONNECT":
            pipe(self.connection, upstream)
        back.join()
        upstream.close()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
