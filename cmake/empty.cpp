// Placeholder translation unit for targets whose sources are not there yet.
