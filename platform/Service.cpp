// Keeps each platform library non-empty while its folders fill up.
