// A module without sources yet still links.
