/*
 * Turns level triangles into a tiled Detour navigation mesh and answers nearest-point and path
 * queries on it. NavMesh::build() checks the geometry, marks triangles by slope, derives the voxel
 * settings and lays out a tile grid; TileBuilder then takes each tile through Recast, and the
 * packed result is added to the mesh. The query object is set up last, over the finished mesh.
 * Queries first snap their points to polygons, then search a corridor of polygons and pull it into
 * straight corners. A failed build leaves the mesh empty, and an empty mesh answers queries with
 * no result.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/detour_path.h"

namespace bt {

// ---- Search ---------------------------------------------------------------------------------

int detail::find_corridor(dtNavMeshQuery& q, const dtQueryFilter& filter, dtPolyRef start, dtPolyRef end,
                          const float* start_pos, const float* end_pos, dtPolyRef* out, int max_polys) {
  int n = 0;
  // Detour offers the any-angle option only through its sliced search, so the three sliced steps
  // are run back to back here.
  if (dtStatusFailed(q.initSlicedFindPath(start, end, start_pos, end_pos, &filter, DT_FINDPATH_ANY_ANGLE))) return 0;
  // The large iteration allowance lets the search run to its end in this one call.
  q.updateSlicedFindPath(1 << 20, nullptr);
  // An unreachable end, or a corridor longer than max_polys, still counts as success and gives a
  // partial corridor. Callers must compare the last polygon with end to tell whether it was
  // reached.
  if (dtStatusFailed(q.finalizeSlicedFindPath(out, &n, max_polys))) return 0;
  return n;
}

// ---- Mesh -------------------------------------------------------------------------------------

namespace {

// Set on each polygon at tile build and required by the query filter; the two uses must agree or
// no polygon passes.
constexpr unsigned short kWalkableFlag = 1;
// Detour's own limit for a polygon; it refuses to pack tiles with more.
constexpr int kMaxVertsPerPoly = 6;
// Search nodes in the query's pool. A search that uses them up ends with a partial path.
constexpr int kQueryNodes = 4096;
// Sizes the corridor and corner arrays on find_path()'s stack.
constexpr int kMaxPathPolys = 512;

// Recast objects come from its own allocator and must go back through the matching free function,
// not delete.
struct RcDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RcDeleter>;

struct DtMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct DtQueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Smallest power of two not below v: 9 gives 16, and anything up to 1 gives 1.
int next_pow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}
// Base-2 logarithm rounded down: 16 gives 4, and values below 2 give 0.
int ilog2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

}  // namespace

struct NavMesh::Impl {
  NavMeshSettings settings;
  std::unique_ptr<dtNavMesh, DtMeshDeleter> mesh;
  // Declared after mesh so that it is destroyed first: the query holds a plain pointer to the
  // mesh.
  std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> query;
  dtQueryFilter filter;
  int tiles = 0;
  int polys = 0;
};

// The constructor, destructor and moves are defined here because Impl is complete only in this
// file. A moved-from NavMesh has no Impl and may only be assigned to or destroyed.
NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

void NavMesh::clear() {
  // The query goes before the mesh it points into.
  impl_->query.reset();
  impl_->mesh.reset();
  impl_->tiles = impl_->polys = 0;
}

// A mesh whose tiles hold no polygons also counts as empty, so callers need not tell the two cases
// apart.
bool NavMesh::empty() const { return !impl_->mesh || impl_->polys == 0; }
int NavMesh::tile_count() const { return impl_->tiles; }
int NavMesh::polygon_count() const { return impl_->polys; }
const NavMeshSettings& NavMesh::settings() const { return impl_->settings; }
dtNavMesh* NavMesh::detour_mesh() const { return empty() ? nullptr : impl_->mesh.get(); }
dtNavMeshQuery* NavMesh::detour_query() const { return empty() ? nullptr : impl_->query.get(); }

namespace {

// One tile's Recast run, from voxels to Detour tile data.
class TileBuilder {
 public:
  TileBuilder(const rcConfig& base, const std::vector<float>& verts, const std::vector<int>& tris,
              const std::vector<unsigned char>& areas, const std::vector<float>& tri_bounds, const NavMeshSettings& s)
      : base_(base), verts_(verts), tris_(tris), areas_(areas), bounds_(tri_bounds), settings_(s) {}

  // Null data and an empty error: nothing walkable in this tile.
  std::vector<unsigned char> build(int tx, int ty, std::string& error) {
    // Each tile narrows its own copy of the bounds; the base settings stay the same for the next
    // tile. With 64 cells of 0.2 a tile is 12.8 wide, so tile 2 starts 25.6 from the level's
    // origin.
    rcConfig cfg = base_;
    const float tile_width = cfg.tileSize * cfg.cs;
    cfg.bmin[0] = base_.bmin[0] + tx * tile_width;
    cfg.bmin[2] = base_.bmin[2] + ty * tile_width;
    cfg.bmax[0] = cfg.bmin[0] + tile_width;
    cfg.bmax[2] = cfg.bmin[2] + tile_width;
    // The border lets walls just outside the tile shape its edges.
    const float border = cfg.borderSize * cfg.cs;
    // Widening by the border on both sides matches cfg.width and cfg.height, which already count
    // borderSize twice. The bounds and the cell counts must change together.
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Keeps the triangles whose x/z box touches the widened tile. The vertex array is shared by
    // all tiles, so the copied indices stay valid as they are.
    for (std::size_t t = 0; t < areas_.size(); ++t) {
      const float* b = &bounds_[t * 4];  // min x, min z, max x, max z
      if (b[2] < cfg.bmin[0] || b[0] > cfg.bmax[0] || b[3] < cfg.bmin[2] || b[1] > cfg.bmax[2]) continue;
      tris.insert(tris.end(), {tris_[t * 3], tris_[t * 3 + 1], tris_[t * 3 + 2]});
      areas.push_back(areas_[t]);
    }
    if (areas.empty()) return {};

    // Sets the error and returns empty data; the error text is what separates a failure from a
    // tile with nothing to walk on.
    auto fail = [&](const char* what) {
      error = "navigation mesh: tile (" + std::to_string(tx) + ", " + std::to_string(ty) + "): " + what;
      return std::vector<unsigned char>{};
    };
    rcContext ctx(false);
    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
      return fail("out of memory for the voxel field");
    if (!rcRasterizeTriangles(&ctx, verts_.data(), static_cast<int>(verts_.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
      return fail("could not voxelise the triangles");
    // These filters work on the solid field, so they must finish before the compact field is made
    // from it. The first can make low obstacles walkable again; the other two only take spans
    // away, at ledges and under low ceilings, so they have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
      return fail("could not build the compact voxel field");
    // The compact field replaces the solid one, which is freed early to keep peak memory down.
    solid.reset();
    // Shrinking the walkable area by the agent's radius lets queries treat the agent as a point:
    // its centre can follow a mesh edge and its body still clears the wall.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("could not erode by the agent radius");
    // Region building reads this distance field, so it has to come first.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("could not build the distance field");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
      return fail("could not build regions");

    RcPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
      return fail("could not trace contours");
    // Happens when, for example, erosion leaves no ground in the tile. That is an empty tile, not
    // an error.
    if (contours->nconts == 0) return {};
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return fail("could not build polygons");
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
      return fail("could not build the height detail");
    if (pmesh->npolys == 0) return {};
    // Vertex indices in a tile are 16 bits wide, with 0xffff kept as a marker.
    if (pmesh->nverts >= 0xffff) return fail("too many vertices for one tile; lower tile_size");

    // Recast's walkable area becomes area 0, whose cost in the query filter is left at its
    // default, and the flag makes the polygon pass that filter.
    for (int i = 0; i < pmesh->npolys; ++i) {
      if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
      pmesh->flags[i] = kWalkableFlag;
    }
    dtNavMeshCreateParams p;
    // Zeroing leaves the parameters not set below, such as off-mesh connections, at none.
    std::memset(&p, 0, sizeof(p));
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts of the same names in cfg.
    p.walkableHeight = settings_.agent_height;
    p.walkableRadius = settings_.agent_radius;
    p.walkableClimb = settings_.agent_max_climb;
    // Detour files the tile under these grid coordinates, so they must agree with the bounds
    // computed from tx and ty above.
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // The polygon mesh's bounds are those of the tile without its border, which is what Detour
    // needs to line neighbours up.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return fail("could not pack the tile");
    std::vector<unsigned char> out(data, data + size);
    dtFree(data);
    // Set only when a tile is packed, so last_polys() is meaningful only right after a build()
    // that returned data.
    polys_ = pmesh->npolys;
    return out;
  }
  int last_polys() const { return polys_; }

 private:
  // The builder keeps references only; the caller's arrays and settings must outlive it.
  const rcConfig& base_;
  const std::vector<float>& verts_;
  const std::vector<int>& tris_;
  const std::vector<unsigned char>& areas_;
  const std::vector<float>& bounds_;
  const NavMeshSettings& settings_;
  int polys_ = 0;
};

}  // namespace

bool NavMesh::build(const StaticGeometry& g, const NavMeshSettings& s, std::string* error) {
  // The old mesh is dropped before any check, so a failed rebuild does not keep the previous one.
  clear();
  impl_->settings = s;
  auto fail = [&](std::string why) {
    clear();
    if (error) *error = std::move(why);
    return false;
  };
  if (g.indices.size() % 3 != 0)
    return fail("navigation geometry: " + std::to_string(g.indices.size()) + " indices is not a whole number of triangles");
  const int nv = static_cast<int>(g.vertices.size());
  // Later loops and Recast index the vertices without checks, so each index is verified here
  // first.
  for (std::size_t i = 0; i < g.indices.size(); ++i)
    if (g.indices[i] < 0 || g.indices[i] >= nv)
      return fail("navigation geometry: index " + std::to_string(i) + " refers to vertex " + std::to_string(g.indices[i]) +
                  " of " + std::to_string(nv));
  if (g.indices.empty()) return fail("navigation geometry: no triangles to walk on");
  // Written as negated comparisons so that a NaN radius, height or climb is refused too.
  if (!(s.agent_radius >= 0) || !(s.agent_height > 0) || !(s.agent_max_climb >= 0) || s.tile_size < 8)
    return fail("navigation settings: radius and climb must be 0 or more, height above 0, tile_size at least 8");

  std::vector<float> verts;
  verts.reserve(g.vertices.size() * 3);
  float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
  for (Vec3 v : g.vertices) {
    // A NaN or infinite coordinate would spoil the bounds, and with them the size of the tile
    // grid.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return fail("navigation geometry: a vertex is not a finite number");
    verts.insert(verts.end(), {v.x, v.y, v.z});
    for (int a = 0; a < 3; ++a) {
      bmin[a] = std::min(bmin[a], v[a]);
      bmax[a] = std::max(bmax[a], v[a]);
    }
  }
  const int nt = g.triangle_count();
  // Walkable by slope, whichever way the triangle winds: level geometry comes from colliders
  // and mesh files of any winding.
  std::vector<unsigned char> areas(nt, RC_NULL_AREA);
  // For a unit normal, y is the cosine of the slope, so a limit of 45 degrees gives about 0.707. A
  // triangle rising 3 over a run of 4 has y = 0.8 and is walkable; one exactly at the limit is
  // not.
  const float walkable_y = std::cos(s.agent_max_slope * kDeg2Rad);
  for (int t = 0; t < nt; ++t) {
    Vec3 a = g.vertices[g.indices[t * 3]], b = g.vertices[g.indices[t * 3 + 1]], c = g.vertices[g.indices[t * 3 + 2]];
    Vec3 n = cross(b - a, c - a);
    float len = n.magnitude();
    // The length test keeps degenerate triangles out of the division; they stay unwalkable.
    if (len > 0 && std::fabs(n.y) / len > walkable_y) areas[t] = RC_WALKABLE_AREA;
  }
  // One x/z box per triangle, in the order min x, min z, max x, max z that TileBuilder reads, so
  // each tile can reject triangles without visiting their vertices.
  std::vector<float> tri_bounds(nt * 4);
  for (int t = 0; t < nt; ++t) {
    float* b = &tri_bounds[t * 4];
    b[0] = b[1] = 1e30f;
    b[2] = b[3] = -1e30f;
    for (int k = 0; k < 3; ++k) {
      Vec3 v = g.vertices[g.indices[t * 3 + k]];
      b[0] = std::min(b[0], v.x);
      b[1] = std::min(b[1], v.z);
      b[2] = std::max(b[2], v.x);
      b[3] = std::max(b[3], v.z);
    }
  }

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  // Without an explicit size a cell is a third of the agent's radius: 0.6 gives 0.2. The floor of
  // 0.05 keeps a radius of 0 from giving cells of no size.
  cfg.cs = s.cell_size > 0 ? s.cell_size : std::max(s.agent_radius / 3, 0.05f);
  cfg.ch = s.cell_height > 0 ? s.cell_height : cfg.cs / 2;
  cfg.walkableSlopeAngle = s.agent_max_slope;
  // Rounding goes against the agent: height and radius up, climb down. With cells 0.2 wide and 0.3
  // high, height 2 becomes 7 cells, climb 0.4 becomes 1 and radius 0.5 becomes 3, so the voxel
  // steps do not grant room or reach the agent lacks.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
  // Limits border edges to about 12 world units, whatever the cell size.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Recast takes region sizes as areas in cells, hence the square.
  cfg.minRegionArea = s.min_region_cells * s.min_region_cells;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.tileSize = s.tile_size;
  // The border must cover the erosion radius, or walls just outside a tile would be missed; 3
  // cells are added on top. A radius of 3 cells gives a border of 6, and a 64-cell tile is then
  // built 76 cells wide.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  // Headroom above the highest surface, so agents standing on it get their full height.
  bmax[1] += s.agent_height;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);

  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  // Rounds up so that a partly filled last tile is kept: 130 cells in tiles of 64 give 193 / 64 =
  // 3.
  const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize, th = (gh + cfg.tileSize - 1) / cfg.tileSize;
  // Nine tiles round up to 16 slots, which takes 4 bits. The cap of 14 bits is what the check
  // below reports as 16384 tiles.
  const int tile_bits = std::min(ilog2(next_pow2(std::max(1, tw * th))), 14);
  if ((1 << tile_bits) < tw * th)
    return fail("navigation mesh: the level needs " + std::to_string(tw * th) + " tiles, more than 16384; raise tile_size");
  // Tile and polygon numbers share 22 bits, which leaves the 10 that Detour demands for its salt
  // in a 32-bit reference. With 4 tile bits, 18 remain for polygons; more tiles mean fewer
  // polygons allowed in each.
  const int poly_bits = 22 - tile_bits;

  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  // The same origin that TileBuilder measures its tiles from; if they differed, position lookups
  // would search the wrong tile.
  rcVcopy(params.orig, bmin);
  params.tileWidth = cfg.tileSize * cfg.cs;
  params.tileHeight = cfg.tileSize * cfg.cs;
  params.maxTiles = 1 << tile_bits;
  params.maxPolys = 1 << poly_bits;
  impl_->mesh.reset(dtAllocNavMesh());
  if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(&params))) return fail("navigation mesh: could not set up the tile grid");

  TileBuilder builder(cfg, verts, g.indices, areas, tri_bounds, s);
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      std::string tile_error;
      std::vector<unsigned char> data = builder.build(tx, ty, tile_error);
      // One failed tile fails the whole build, so a mesh with holes from errors is not handed out.
      if (!tile_error.empty()) return fail(tile_error);
      if (data.empty()) continue;
      // The mesh takes ownership through DT_TILE_FREE_DATA and releases the block with Detour's
      // allocator, so the vector's own memory cannot be passed.
      auto* owned = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
      std::memcpy(owned, data.data(), data.size());
      if (dtStatusFailed(impl_->mesh->addTile(owned, static_cast<int>(data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        // A refused tile is not owned by the mesh, so the block is still ours to free.
        dtFree(owned);
        return fail("navigation mesh: could not add tile (" + std::to_string(tx) + ", " + std::to_string(ty) + ")");
      }
      ++impl_->tiles;
      impl_->polys += builder.last_polys();
    }
  if (impl_->polys == 0) return fail("navigation mesh: nothing is walkable for an agent of this size");

  impl_->query.reset(dtAllocNavMeshQuery());
  // Initialised only after the last tile is in. The query keeps the raw mesh pointer, which is why
  // clear() resets it first.
  if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh.get(), kQueryNodes)))
    return fail("navigation mesh: could not set up path queries");
  impl_->filter.setIncludeFlags(kWalkableFlag);
  impl_->filter.setExcludeFlags(0);
  return true;
}

std::optional<Vec3> NavMesh::sample_position(Vec3 p, Vec3 half_extents) const {
  if (empty()) return std::nullopt;
  dtPolyRef ref = 0;
  float nearest[3];
  const float c[3] = {p.x, p.y, p.z}, e[3] = {half_extents.x, half_extents.y, half_extents.z};
  // Finding no polygon in the box is a success with a zero reference, so both the status and ref
  // are tested.
  if (dtStatusFailed(impl_->query->findNearestPoly(c, e, &impl_->filter, &ref, nearest)) || !ref) return std::nullopt;
  return Vec3{nearest[0], nearest[1], nearest[2]};
}

std::vector<Vec3> NavMesh::find_path(Vec3 from, Vec3 to) const {
  if (empty()) return {};
  // Half sizes of the search box: up to 2 units sideways and 4 up or down from each point.
  const float ext[3] = {2, 4, 2};
  const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
  dtPolyRef ra = 0, rb = 0;
  float pa[3], pb[3];
  impl_->query->findNearestPoly(a, ext, &impl_->filter, &ra, pa);
  impl_->query->findNearestPoly(b, ext, &impl_->filter, &rb, pb);
  // Only the goal gets a second, wider search; a start this far off the mesh has no path.
  if (!ra) return {};
  if (!rb) {
    // A goal off the mesh: head for the mesh point nearest it, searched in a wider box.
    const float wide[3] = {10, 20, 10};
    impl_->query->findNearestPoly(b, wide, &impl_->filter, &rb, pb);
    if (!rb) return {};
  }
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  npolys = detail::find_corridor(*impl_->query, impl_->filter, ra, rb, pa, pb, polys, kMaxPathPolys);
  if (npolys == 0) return {};
  float end[3];
  rcVcopy(end, pb);
  // On a partial corridor the goal lies outside the last polygon, so the path ends at that
  // polygon's closest point to it. The caller then gets a way towards an unreachable goal rather
  // than none.
  if (polys[npolys - 1] != rb) impl_->query->closestPointOnPoly(polys[npolys - 1], pb, end, nullptr);
  float straight[kMaxPathPolys * 3];
  int ns = 0;
  // Pulls the corridor tight into its corner points, starting from the snapped start pa, not from
  // the caller's own position.
  impl_->query->findStraightPath(pa, end, polys, npolys, straight, nullptr, nullptr, &ns, kMaxPathPolys);
  std::vector<Vec3> out;
  for (int i = 0; i < ns; ++i) out.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  return out;
}

float NavMesh::path_length(const std::vector<Vec3>& corners) {
  float sum = 0;
  // Starting at 1 makes an empty or single-corner path 0 long. Corners (0,0,0), (3,0,4) and
  // (3,0,6) add up to 5 + 2 = 7.
  for (std::size_t i = 1; i < corners.size(); ++i) sum += distance(corners[i - 1], corners[i]);
  return sum;
}

}  // namespace bt
