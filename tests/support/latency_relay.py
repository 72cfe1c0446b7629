#!/usr/bin/env python3
"""A TCP relay on 127.0.0.1 that delays every byte by a fixed time each way, for benchmarks of
requests over a slow network.

Usage: latency_relay.py TARGET_PORT DELAY_MS
Passes each connection on to 127.0.0.1:TARGET_PORT; what either side sends reaches the other
DELAY_MS later (a round trip takes twice that), in order. Prints its port on one line once it
listens, then "connection" for each connection it accepts. Ends when its standard input closes.
"""
import asyncio
import sys


async def pipe(reader, writer, delay):
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if not data:
                try:
                    writer.write_eof()
                except OSError:
                    pass
                return
            writer.write(data)
            try:
                await writer.drain()
            except OSError:
                return

    sender = asyncio.create_task(deliver())
    try:
        while True:
            data = await reader.read(65536)
            queue.put_nowait((loop.time() + delay, data))
            if not data:
                break
    except OSError:
        queue.put_nowait((loop.time() + delay, b""))
    await sender


async def main():
    target, delay = int(sys.argv[1]), int(sys.argv[2]) / 1000.0

    async def accepted(client_reader, client_writer):
        print("connection", flush=True)
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target)
        await asyncio.gather(pipe(client_reader, server_writer, delay), pipe(server_reader, client_writer, delay))
        client_writer.close()
        server_writer.close()

    server = await asyncio.start_server(accepted, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await asyncio.get_running_loop().run_in_executor(None, sys.stdin.read)


if __name__ == "__main__":
    asyncio.run(main())
