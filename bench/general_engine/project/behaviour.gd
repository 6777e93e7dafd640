# What a game behaviour costs on the general engine's side: a script instance with a few
# fields set when it enters the tree, as a component of ours does in its set-up.
extends Node

var kind := ""
var state := 0
var speed := 0.0

func _ready():
	state = 1
