# Builds the scene a level load of ours builds (written by bench_scene_export) as a tree of
# this engine's nodes, over and over, and prints how long each load took: from freeing the
# previous tower to the end of the frame whose physics step took the new bodies in.
#
#   godot3-server --path project --fixed-fps 60 -s tower_build.gd --scene=FILE --loads=N
#       [--no-behaviours]
#
# The meshes, hulls, materials and scripts are made once before the first load: they are
# content, which our engine keeps across loads too. Our objects map to the nodes a developer of
# this engine would use: a UI rectangle to a control (a button, a label or a picture), a
# rigidbody to a body, trigger colliders to an area, solid colliders to a static body, a mesh to
# a mesh instance; each collider is a collision shape under its body, each game behaviour a
# scripted node (none with --no-behaviours: the engine's nodes alone).
extends SceneTree

const ENGINE_PARTS = {
	"Camera": true, "Light": true, "AudioListener": true, "AudioSource": true,
	"ParticleSystem": true, "Animator": true, "Canvas": true,
	"Image": true, "Text": true, "Button": true,
}

var scene
var loads := 10
var meshes := []
var shapes := []
var behaviour_script
var times := []
var tower = null
var built_at := -1
var warmup := 3
var behaviours := true

func _init():
	var path := ""
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--scene="):
			path = arg.substr(8, arg.length())
		elif arg.begins_with("--loads="):
			loads = int(arg.substr(8, arg.length()))
		elif arg == "--no-behaviours":
			behaviours = false
	var file = File.new()
	if path == "" or file.open(path, File.READ) != OK:
		printerr("tower_build: no scene file (--scene=FILE)")
		quit(2)
		return
	var parsed = JSON.parse(file.get_as_text())
	file.close()
	if parsed.error != OK:
		printerr("tower_build: %s: %s" % [path, parsed.error_string])
		quit(2)
		return
	scene = parsed.result
	behaviour_script = load("res://behaviour.gd")
	var material = SpatialMaterial.new()
	for m in scene["meshes"]:
		var positions = PoolVector3Array()
		for p in m["positions"]:
			positions.append(Vector3(p[0], p[1], p[2]))
		var indices = PoolIntArray()
		for i in m["indices"]:
			indices.append(int(i))
		var arrays = []
		arrays.resize(Mesh.ARRAY_MAX)
		arrays[Mesh.ARRAY_VERTEX] = positions
		arrays[Mesh.ARRAY_INDEX] = indices
		var mesh = ArrayMesh.new()
		mesh.add_surface_from_arrays(Mesh.PRIMITIVE_TRIANGLES, arrays)
		mesh.surface_set_material(0, material)
		meshes.append(mesh)
	for h in scene["hulls"]:
		var points = PoolVector3Array()
		for p in h:
			points.append(Vector3(p[0], p[1], p[2]))
		var shape = ConvexPolygonShape.new()
		shape.points = points
		shapes.append(shape)

func vec(a):
	return Vector3(a[0], a[1], a[2])

func make_node(o):
	var parts = {}
	for b in o["behaviours"]:
		parts[b] = true
	if o["ui"]:
		var c
		if parts.has("Button"):
			c = Button.new()
		elif parts.has("Text"):
			c = Label.new()
			c.text = o["name"]
		elif parts.has("Image"):
			c = TextureRect.new()
		else:
			c = Control.new()
		c.rect_position = Vector2(o["position"][0], o["position"][1])
		c.rect_scale = Vector2(o["scale"][0], o["scale"][1])
		return c
	var n
	var solid := false
	var trigger := false
	for col in o["colliders"]:
		if col["trigger"]:
			trigger = true
		else:
			solid = true
	if o.has("rigidbody"):
		n = RigidBody.new()
		if o["rigidbody"]["kinematic"]:
			n.mode = RigidBody.MODE_KINEMATIC
		if not o["rigidbody"]["gravity"]:
			n.gravity_scale = 0.0
	elif solid:
		n = StaticBody.new()
	elif trigger:
		n = Area.new()
	elif parts.has("Camera"):
		n = Camera.new()
	elif parts.has("Light"):
		n = DirectionalLight.new()
	elif parts.has("ParticleSystem"):
		n = CPUParticles.new()
	elif o.has("mesh"):
		n = MeshInstance.new()
		n.mesh = meshes[int(o["mesh"])]
	else:
		n = Spatial.new()
	var r = o["rotation"]
	n.transform = Transform(Basis(Quat(r[0], r[1], r[2], r[3])).scaled(vec(o["scale"])), vec(o["position"]))
	if o.has("mesh") and not (n is MeshInstance):
		var mi = MeshInstance.new()
		mi.mesh = meshes[int(o["mesh"])]
		n.add_child(mi)
	if n is CollisionObject:
		for col in o["colliders"]:
			var cs = CollisionShape.new()
			var kind = col["kind"]
			if kind == "hull":
				cs.shape = shapes[int(col["hull"])]
			elif kind == "box":
				var box = BoxShape.new()
				box.extents = vec(col["size"]) * 0.5
				cs.shape = box
			elif kind == "sphere":
				var sphere = SphereShape.new()
				sphere.radius = col["radius"]
				cs.shape = sphere
			else:
				var capsule = CapsuleShape.new()
				capsule.radius = col["radius"]
				capsule.height = max(0.0, col["height"] - 2.0 * col["radius"])
				cs.shape = capsule
			cs.transform.origin = vec(col["center"])
			cs.disabled = not col["enabled"]
			n.add_child(cs)
	if parts.has("AudioSource"):
		n.add_child(AudioStreamPlayer.new())
	if parts.has("Animator"):
		n.add_child(AnimationPlayer.new())
	if parts.has("AudioListener"):
		n.add_child(Listener.new())
	return n

func attach_behaviours(node, o):
	var first := true
	for b in o["behaviours"]:
		if ENGINE_PARTS.has(b):
			continue
		if first and node.get_script() == null:
			node.set_script(behaviour_script)
			node.kind = b
			first = false
		else:
			var extra = Node.new()
			extra.set_script(behaviour_script)
			extra.kind = b
			node.add_child(extra)

func build():
	var root = Spatial.new()
	var nodes = []
	for o in scene["objects"]:
		var n = make_node(o)
		if behaviours:
			attach_behaviours(n, o)
		n.name = o["name"]
		n.visible = o["active"]
		var parent = int(o["parent"])
		if parent < 0:
			root.add_child(n)
		else:
			nodes[parent].add_child(n)
		nodes.append(n)
	get_root().add_child(root)
	return root

# One load per two frames: a frame frees the old tower and builds the new one, the next frame's
# physics step takes its bodies in and its idle time ends the load.
func _idle(_delta):
	if built_at >= 0:
		var took = OS.get_ticks_usec() - built_at
		built_at = -1
		if warmup > 0:
			warmup -= 1
		else:
			times.append(took)
		if times.size() >= loads:
			var nodes = get_node_count()
			print(JSON.print({"loads_us": times, "nodes": nodes, "objects": scene["objects"].size()}))
			quit(0)
		return false
	var started = OS.get_ticks_usec()
	if tower != null:
		tower.free()
	tower = build()
	built_at = started
	return false
