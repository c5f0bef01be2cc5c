// Keeps the data-aware controls library non-empty until its controls land.
