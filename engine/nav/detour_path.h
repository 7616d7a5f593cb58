#pragma once
// Path search shared by the mesh's own queries and the agents' remaining distance.

#include <DetourNavMeshQuery.h>

namespace bt::detail {

// The polygons of the shortest way from start to end, searched with raycast shortcuts so
// that open ground gives straight lines rather than a staircase of tiles. Returns how many.
int find_corridor(dtNavMeshQuery& query, const dtQueryFilter& filter, dtPolyRef start, dtPolyRef end,
                  const float* start_pos, const float* end_pos, dtPolyRef* out, int max_polys);

}  // namespace bt::detail
