#pragma once

// The kind functions behind the kind table, grouped by the files that
// compute them. Each takes the sample position and returns its value in the
// low 16 bits.

// Closed forms and single-cell patterns.
int NoiseCheckers(float x, float y);
int NoiseEggCarton(float x, float y);
int NoiseCircles(float x, float y);
int NoiseSpirals(float x, float y);
int NoiseLogSpirals(float x, float y);
int NoiseCircularWave(float x, float y);
int NoiseSineWave(float x, float y);
int NoiseBricks(float x, float y);
int NoiseBalls(float x, float y);

// Value noise.
int NoiseSimple(float x, float y);
int NoiseCloud(float x, float y);
int NoiseTurbulence(float x, float y);
int NoiseMarble(float x, float y);
int NoiseSwirls(float x, float y);
int NoiseBunched(float x, float y);
int NoiseZebresque(float x, float y);
int NoiseWeave(float x, float y);

// Gradient noise.
int NoisePerlin(float x, float y);
int NoisePerlinClouds(float x, float y);
int NoisePerlinTurbulence(float x, float y);
int NoisePerlinMarbleStripe(float x, float y);
int NoisePerlinPerlin(float x, float y);
int NoiseCaustics(float x, float y);
int NoiseSineCaustics(float x, float y);

// Cellular distances.
int NoiseBubbles(float x, float y);
int NoiseSparseBubbles(float x, float y);
int NoiseDimples(float x, float y);
int NoiseVoronoi(float x, float y);
int NoiseVoronoiPlates(float x, float y);
int NoiseFacets(float x, float y);
int NoiseSmoothFacets(float x, float y);

// Branching escape-time patterns.
int NoiseFissures(float x, float y);
int NoiseCrackles(float x, float y);

// Object bombing.
int NoiseSoftObject(float x, float y);
int NoiseCaramelBomb(float x, float y);
int NoiseTendrilBomb(float x, float y);
int NoiseCorpuscles(float x, float y);
int NoiseRainBomb(float x, float y);
