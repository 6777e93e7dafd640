#pragma once
// The tower's geometry, in world units and degrees.
