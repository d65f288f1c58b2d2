# The scene's meshes as the add-on exports them (evaluated, modifiers and transform applied,
# in the scene's units), the cells the picture splits along the diagonal the game does not
# take, and the marks that show those cells on the objects.
import bpy
from mathutils import Vector
from mathutils.bvhtree import BVHTree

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
    # The marks of an earlier export are no ground.
    return [o for o in objetos if not o.name.endswith(" " + GRUPO)]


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
        # The cells met so far by their corner in units of their side: a cell's two halves
        # give the same box to within a quarter of it.
        por_esquina = {}
        for triangulo in triangulos:
            celda = _celda_de_la_otra_diagonal(triangulo)
            if celda is None:
                continue
            l = celda[2] - celda[0]
            clave = (round(celda[0] / l), round(celda[1] / l))
            cerca = [c for a in (-1, 0, 1) for b in (-1, 0, 1)
                     for c in por_esquina.get((clave[0] + a, clave[1] + b), ())]
            vista = next((c for c in cerca if _misma(celda, c[0])), None)
            if vista is None:
                vista = [celda, {}]
                celdas.append(vista)
                por_esquina.setdefault(clave, []).append(vista)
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


def _alturas_del_juego(ply, g):
    """The heights of the game's lattice by (column, row), from the mesh text written: its
    vertices stand on the lattice points."""
    with open(ply, encoding="utf-8") as f:
        texto = f.read()
    bloque = texto[texto.index("# Vertices\n") + 11:texto.index("# Normals")].split()
    alturas = {}
    for n in range(0, len(bloque) - 2, 3):
        x, y, z = (float(v) for v in bloque[n:n + 3])
        alturas[(round((x - g["origenX"]) / g["lado"]),
                 round((g["origenZ"] - z) / g["lado"]))] = y
    return alturas


def _altura_del_juego(alturas, g, x, z):
    """The game's height at (x, z): the cell's two triangles split from (x0 + l, z0) to
    (x0, z0 - l), as the game splits every cell. None outside the lattice."""
    l = g["lado"]
    a, b = (x - g["origenX"]) / l, (g["origenZ"] - z) / l
    if a < 0 or b < 0 or a > g["celdasX"] or b > g["celdasZ"]:
        return None
    i, k = min(int(a), g["celdasX"] - 1), min(int(b), g["celdasZ"] - 1)
    u, v = a - i, b - k
    try:
        h00, h10 = alturas[(i, k)], alturas[(i + 1, k)]
        h01, h11 = alturas[(i, k + 1)], alturas[(i + 1, k + 1)]
    except KeyError:
        return None
    if u + v <= 1:
        return h00 + u * (h10 - h00) + v * (h01 - h00)
    return h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11)


def _celdas_del_punto(a, b, g):
    """The cells a point of the half-step lattice belongs to: a corner to up to four, an
    edge's middle to up to two, a centre to its own."""
    columnas = {a // 2} if a % 2 else {a // 2 - 1, a // 2}
    filas = {b // 2} if b % 2 else {b // 2 - 1, b // 2}
    return [(i, k) for i in columnas for k in filas
            if 0 <= i < g["celdasX"] and 0 <= k < g["celdasZ"]]


def celdas_distintas(caras_de, ply, g, escala, cota, forzadas=()):
    """The game's cells where its surface and the one Blender draws differ by more than cota
    (in the game's units), or that are among forzadas (by (column, row)), by object. The drawn surface is the evaluated triangles (caras_de,
    in the scene's units times its Unit Scale), asked from above at every cell's corners,
    edges' middles and centre, and under every drawn vertex; the game's X is the scene's X
    and its Z the scene's -Y, times escala. Returns {name: [(x0, y0, x1, y1), ...]} in the
    caras_de's units, and the largest difference found."""
    puntos, triangulos, dueno = [], [], []
    for nombre, caras in caras_de.items():
        for t in caras:
            triangulos.append((len(puntos), len(puntos) + 1, len(puntos) + 2))
            puntos.extend(t)
            dueno.append(nombre)
    if not triangulos:
        return {}, 0.0
    arbol = BVHTree.FromPolygons(puntos, triangulos, all_triangles=True)
    techo = max(p[2] for p in puntos) + 1.0
    abajo = Vector((0.0, 0.0, -1.0))
    alturas = _alturas_del_juego(ply, g)
    l = g["lado"]
    malas = {}  # (column, row): the objects drawn there
    peor = 0.0

    def comparar(x, y, celdas):
        nonlocal peor
        juego = _altura_del_juego(alturas, g, x * escala, -y * escala)
        lugar, _, indice, _ = arbol.ray_cast(Vector((x, y, techo)), abajo)
        if juego is None or lugar is None:
            return
        d = abs(juego - lugar.z * escala)
        peor = max(peor, d)
        for celda in celdas:
            if d > cota or celda in forzadas:
                malas.setdefault(celda, set()).add(dueno[indice])

    for b in range(2 * g["celdasZ"] + 1):
        for a in range(2 * g["celdasX"] + 1):
            comparar((g["origenX"] + a * l / 2) / escala, (b * l / 2 - g["origenZ"]) / escala,
                     _celdas_del_punto(a, b, g))
    for x, y, _ in set(puntos):
        i = int((x * escala - g["origenX"]) // l)
        k = int((g["origenZ"] + y * escala) // l)
        if 0 <= i < g["celdasX"] and 0 <= k < g["celdasZ"]:
            comparar(x, y, [(i, k)])
    cajas = {}
    for (i, k), nombres in malas.items():
        # Row k runs from Z = origenZ - k l down to one side further: Y from -that up.
        x0, y0 = (g["origenX"] + i * l) / escala, (k * l - g["origenZ"]) / escala
        for nombre in nombres:
            cajas.setdefault(nombre, []).append((x0, y0, x0 + l / escala, y0 + l / escala))
    return cajas, peor


def _se_tocan(poligono, caja):
    """Whether a convex polygon (its ground corners) and a box, shrunk by a thousandth of
    its side, overlap on the ground: no axis of either separates them."""
    x0, y0, x1, y1 = caja
    m = 0.001 * (x1 - x0)
    esquinas = [(x0 + m, y0 + m), (x1 - m, y0 + m), (x1 - m, y1 - m), (x0 + m, y1 - m)]
    ejes = [(1.0, 0.0), (0.0, 1.0)]
    for n in range(len(poligono)):
        (ax, ay), (bx, by) = poligono[n], poligono[(n + 1) % len(poligono)]
        ejes.append((ay - by, bx - ax))
    for ex, ey in ejes:
        p = [ex * x + ey * y for x, y in poligono]
        q = [ex * x + ey * y for x, y in esquinas]
        if max(p) < min(q) or max(q) < min(p):
            return False
    return True


def _caras_en(poligonos, suelo, celdas):
    """The faces whose ground overlaps some cell, and the cells some face reaches. The cells
    are looked up in buckets of the largest cell's size, so that each face meets only the few
    near it."""
    elegidas, alcanzadas = set(), set()
    if not celdas:
        return elegidas, alcanzadas
    paso = max(max(c[2] - c[0], c[3] - c[1]) for c in celdas) or 1.0
    cubos = {}
    for n, c in enumerate(celdas):
        for i in range(int(c[0] // paso), int(c[2] // paso) + 1):
            for k in range(int(c[1] // paso), int(c[3] // paso) + 1):
                cubos.setdefault((i, k), []).append(n)
    for cara in poligonos:
        poligono = [suelo[i] for i in cara.vertices]
        xs = [p[0] for p in poligono]
        ys = [p[1] for p in poligono]
        x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
        cerca = set()
        for i in range(int(x0 // paso), int(x1 // paso) + 1):
            for k in range(int(y0 // paso), int(y1 // paso) + 1):
                cerca.update(cubos.get((i, k), ()))
        for n in cerca:
            c = celdas[n]
            if x1 < c[0] or x0 > c[2] or y1 < c[1] or y0 > c[3]:
                continue
            if _se_tocan(poligono, c):
                elegidas.add(cara.index)
                alcanzadas.add(n)
    return elegidas, alcanzadas


def _seleccionar(objeto, me, elegidas):
    """Only the faces elegidas selected, their vertices in ruvek_mal; their number."""
    vertices = set()
    for cara in me.polygons:
        cara.select = cara.index in elegidas
        if cara.select:
            vertices.update(cara.vertices)
    for arista in me.edges:
        arista.select = all(v in vertices for v in arista.vertices)
    for vertice in me.vertices:
        vertice.select = vertice.index in vertices
    grupo = objeto.vertex_groups.get(GRUPO) or objeto.vertex_groups.new(name=GRUPO)
    grupo.add(sorted(vertices), 1.0, 'REPLACE')
    me.update()
    return len(elegidas)


def nombre_evaluado(objeto):
    return objeto.name + " " + GRUPO


def _objeto_evaluado(context, objeto):
    """A new object beside objeto holding its evaluated mesh in world space, made anew on
    each export."""
    viejo = bpy.data.objects.get(nombre_evaluado(objeto))
    if viejo is not None:
        bpy.data.objects.remove(viejo)
    grafo = context.evaluated_depsgraph_get()
    me = bpy.data.meshes.new_from_object(objeto.evaluated_get(grafo), depsgraph=grafo)
    me.transform(objeto.matrix_world)
    nuevo = bpy.data.objects.new(nombre_evaluado(objeto), me)
    for coleccion in objeto.users_collection:
        coleccion.objects.link(nuevo)
    return nuevo


def marcar(context, objetos, celdas_de, copiar=True):
    """Selects the faces of each object whose ground, as the object's own mesh places it,
    overlaps one of its wrong cells (in the scene's units times its Unit Scale), only those,
    and puts their vertices in the vertex group ruvek_mal (made anew). A wrong cell none of
    the object's own faces reaches (a modifier that moves or adds geometry: Array, Mirror,
    Geometry Nodes) is marked instead, unless not copiar, on a new object beside it holding its
    evaluated mesh. Returns the number of faces marked and the names of the objects made."""
    unidad = context.scene.unit_settings.scale_length
    marcadas, nuevos = 0, []
    for objeto in objetos:
        viejo = bpy.data.objects.get(nombre_evaluado(objeto))
        if viejo is not None:
            bpy.data.objects.remove(viejo)
        celdas = celdas_de.get(objeto.name, [])
        grupo = objeto.vertex_groups.get(GRUPO)
        if grupo is not None:
            objeto.vertex_groups.remove(grupo)
        if not celdas:
            continue
        me = objeto.data
        suelo = []
        for v in me.vertices:
            p = objeto.matrix_world @ v.co
            suelo.append((p.x * unidad, p.y * unidad))
        elegidas, alcanzadas = _caras_en(me.polygons, suelo, celdas)
        if elegidas:
            marcadas += _seleccionar(objeto, me, elegidas)
        sueltas = [c for n, c in enumerate(celdas) if n not in alcanzadas]
        if sueltas and copiar:
            nuevo = _objeto_evaluado(context, objeto)
            suelo = [(v.co.x * unidad, v.co.y * unidad) for v in nuevo.data.vertices]
            elegidas, _ = _caras_en(nuevo.data.polygons, suelo, sueltas)
            marcadas += _seleccionar(nuevo, nuevo.data, elegidas)
            nuevos.append(nuevo.name)
    if marcadas:
        context.tool_settings.mesh_select_mode = (False, False, True)
    return marcadas, nuevos


def marcar_lugares(context, objetos, lugares):
    """Selects the faces of the objects at the ground places (in the scene's units times its
    Unit Scale) a refusal names: a box of a thousandth of the scene's extent around each."""
    unidad = context.scene.unit_settings.scale_length
    xs = [(o.matrix_world @ v.co).x * unidad for o in objetos for v in o.data.vertices]
    ancho = max(max(xs) - min(xs), 1e-9) if xs else 1.0
    m = 0.001 * ancho
    cajas = [(x - m, y - m, x + m, y + m) for x, y in lugares]
    return marcar(context, objetos, {o.name: cajas for o in objetos}, copiar=False)


def en_modo_objeto(context):
    """Leaves Edit Mode, so that the meshes' data are current and can be marked; says whether
    it was left."""
    if context.mode == 'EDIT_MESH':
        bpy.ops.object.mode_set(mode='OBJECT')
        return True
    return False
