// Keeps the Manager library non-empty while its folders fill up.
