// Keeps the ui library non-empty while it fills up.
