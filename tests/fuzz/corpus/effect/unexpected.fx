technique T
foo bar
