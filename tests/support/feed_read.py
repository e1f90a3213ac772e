#!/usr/bin/env python3
"""Reads an Atom feed as a feed reader does, with feedparser (Debian's
python3-feedparser), and prints what a reader keeps of it: a first line
"language|self link", then one line per entry, "id|digest of its content".
Exits 1 when feedparser finds the feed malformed (its "bozo" flag).

usage: feed_read.py FEED.xml
"""
import hashlib
import sys

import feedparser

feed = feedparser.parse(sys.argv[1])
if feed.bozo:
    sys.stderr.write("feed_read: %s\n" % feed.bozo_exception)
    sys.exit(1)
selves = [link.href for link in feed.feed.get("links", []) if link.rel == "self"]
print("%s|%s" % (feed.feed.get("language", ""), ",".join(selves)))
for entry in feed.entries:
    text = entry.content[0].value if entry.get("content") else ""
    print("%s|%s" % (entry.id, hashlib.sha1(text.encode("utf-8")).hexdigest()[:12]))
