# The scene's meshes as the add-on exports them (evaluated, modifiers and transform applied,
# in the scene's units), the cells the picture splits along the diagonal the game does not
# take, and the marks that show those cells on the objects.
import bpy

GRUPO = "ruvek_mal"


def objetos_a_exportar(context, solo_seleccion):
    """The selected meshes (the active one when none is selected), or every visible mesh of
    the view layer."""
    if solo_seleccion:
        objetos = [o for o in context.selected_objects if o.type == 'MESH']
        activo = context.view_layer.objects.active
        if not objetos and activo is not None and activo.type == 'MESH':
            objetos = [activo]
    else:
        objetos = [o for o in context.view_layer.objects if o.type == 'MESH' and o.visible_get()]
    return objetos


def _nombre_obj(nombre):
    # An OBJ name is the rest of its line: no line ends in it.
    return " ".join(nombre.split()) or "objeto"


def escribir_obj(context, objetos, ruta):
    """Writes the evaluated meshes to ruta as OBJ, Z up as in Blender. Returns, per object,
    the triangles Blender draws it with (its triangles, and its quads as the viewport splits
    them), each as three world (x, y, z) corners, for the diagonal check."""
    grafo = context.evaluated_depsgraph_get()
    unidad = context.scene.unit_settings.scale_length
    caras_de = {}
    base = 1
    with open(ruta, "w", encoding="utf-8", newline="\n") as f:
        for objeto in objetos:
            evaluado = objeto.evaluated_get(grafo)
            me = evaluado.to_mesh()
            try:
                me.transform(evaluado.matrix_world)
                f.write("o " + _nombre_obj(objeto.name) + "\n")
                puntos = [tuple(c * unidad for c in v.co) for v in me.vertices]
                f.writelines("v %.9g %.9g %.9g\n" % p for p in puntos)
                for cara in me.polygons:
                    f.write("f " + " ".join(str(base + i) for i in cara.vertices) + "\n")
                # 3.x fills loop_triangles on this call; later versions fill them on access
                # and may not keep it.
                if hasattr(me, "calc_loop_triangles"):
                    me.calc_loop_triangles()
                caras_de[objeto.name] = [[puntos[i] for i in t.vertices]
                                         for t in me.loop_triangles]
                base += len(puntos)
            finally:
                evaluado.to_mesh_clear()
    return caras_de


def _celda_de_la_otra_diagonal(triangulo):
    """The (x0, y0, x1, y1) ground box of a triangle that is half a square cell split from
    (x0, y0) to (x1, y1): the game splits every cell from (x1, y0) to (x0, y1) (its
    (x0 + l, z0) to (x0, z0 - l) once Y becomes -Z). None for any other triangle."""
    xs = [p[0] for p in triangulo]
    ys = [p[1] for p in triangulo]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    l = x1 - x0
    if l <= 0 or abs((y1 - y0) - l) > 0.01 * l:
        return None
    cerca = lambda a, b: abs(a - b) <= 0.01 * l
    esquinas = [(cerca(x, x1), cerca(y, y1)) for x, y, _ in triangulo]
    if any(not (cerca(x, x0) or cerca(x, x1)) or not (cerca(y, y0) or cerca(y, y1))
           for x, y, _ in triangulo):
        return None
    # The other diagonal joins the corners (x0, y0) and (x1, y1).
    if (False, False) in esquinas and (True, True) in esquinas:
        return (x0, y0, x1, y1)
    return None


def celdas_otra_diagonal(caras_de):
    """Per object, the ground boxes of its cells split along the other diagonal where that
    changes the surface: a flat cell looks the same split either way."""
    celdas_de = {}
    for nombre, triangulos in caras_de.items():
        celdas = []  # [box, corners' heights by (x is x1, y is y1)]
        for triangulo in triangulos:
            celda = _celda_de_la_otra_diagonal(triangulo)
            if celda is None:
                continue
            vista = next((c for c in celdas if _misma(celda, c[0])), None)
            if vista is None:
                vista = [celda, {}]
                celdas.append(vista)
            x0, y0, x1, y1 = celda
            for x, y, z in triangulo:
                vista[1][(abs(x - x1) < abs(x - x0), abs(y - y1) < abs(y - y0))] = z
        celdas_de[nombre] = [caja for caja, alturas in celdas if not _plana(caja, alturas)]
    return celdas_de


def _plana(caja, alturas):
    """Whether the cell's four corners lie in one plane, to the float's digits; a cell with
    one of its halves only is taken as not flat."""
    if len(alturas) < 4:
        return False
    diagonal = alturas[(False, False)] + alturas[(True, True)]
    otra = alturas[(True, False)] + alturas[(False, True)]
    lado = caja[2] - caja[0]
    return abs(diagonal - otra) <= 1e-5 * lado + 1e-6 * max(abs(z) for z in alturas.values())


def _misma(a, b):
    l = a[2] - a[0]
    return all(abs(u - v) <= 0.25 * l for u, v in zip(a, b))


def _dentro(x, y, celda):
    x0, y0, x1, y1 = celda
    m = 0.001 * (x1 - x0)
    return x0 + m < x < x1 - m and y0 + m < y < y1 - m


def marcar(context, objetos, celdas_de):
    """Selects the faces of each object whose ground centre lies in one of its wrong cells,
    only those, and puts their vertices in the vertex group ruvek_mal (made anew). Returns the
    number of faces marked. Objects without wrong cells lose the group and keep their
    selection."""
    unidad = context.scene.unit_settings.scale_length
    marcadas = 0
    for objeto in objetos:
        celdas = celdas_de.get(objeto.name, [])
        viejo = objeto.vertex_groups.get(GRUPO)
        if viejo is not None:
            objeto.vertex_groups.remove(viejo)
        if not celdas:
            continue
        me = objeto.data
        matriz = objeto.matrix_world
        elegidos = set()
        for cara in me.polygons:
            centro = matriz @ cara.center
            dentro = any(_dentro(centro.x * unidad, centro.y * unidad, c) for c in celdas)
            cara.select = dentro
            if dentro:
                elegidos.update(cara.vertices)
                marcadas += 1
        for arista in me.edges:
            arista.select = all(v in elegidos for v in arista.vertices)
        for vertice in me.vertices:
            vertice.select = vertice.index in elegidos
        grupo = objeto.vertex_groups.new(name=GRUPO)
        grupo.add(sorted(elegidos), 1.0, 'REPLACE')
        me.update()
    if marcadas:
        context.tool_settings.mesh_select_mode = (False, False, True)
    return marcadas


def en_modo_objeto(context):
    """Leaves Edit Mode, so that the meshes' data are current and can be marked; says whether
    it was left."""
    if context.mode == 'EDIT_MESH':
        bpy.ops.object.mode_set(mode='OBJECT')
        return True
    return False
