// Keeps the launcher library non-empty while its folder fills up.
