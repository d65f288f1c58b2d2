# The Blender add-on run by Blender, installed from its zip as a legacy add-on or as an
# extension: a displaced grid exported in one operator call has the heights Blender gives it in
# the game's file (the example consumer compiled and asked), with or without the default cube
# beside it; a cell split the other way is reported and its faces are the ones selected; import
# errors and missing programs are Blender errors in one line. The same grid exported as a world
# of tiles has Blender's heights in every tile, and teselar's refusals are the export's.
import ast
import json
import math
import os
import subprocess
import sys
import tempfile
import types
import zipfile

import bmesh
import bpy
from mathutils import Vector

try:
    import tomllib
except ImportError:  # Python 3.10, of Blender's own builds before 4.1
    tomllib = None

# MODO: "heredado", Install of the add-ons' preferences; "extension", Install from Disk of
# Blender 4.2 and later into its local repository user_default.
ZIP, PROGRAMAS, CONSUMIDOR, MUESTREO, MODO = sys.argv[sys.argv.index("--") + 1:]
CARPETA = tempfile.mkdtemp(prefix="prueba-", dir=os.getcwd())
fallos = []
# The module the add-on got, as Blender names it: found after the install, not assumed.
modulo = None


def comprobar(cierto, texto):
    if not cierto:
        fallos.append(texto)
        print("FAIL: " + texto)


def instalar():
    """Installs and enables the zip the way MODO says; False when it is not there after."""
    global modulo
    if MODO == "extension":
        comprobar(not bpy.app.online_access, "instalar: Blender con acceso a la red")
        resultado = bpy.ops.extensions.package_install_files(
            filepath=ZIP, repo="user_default", enable_on_install=True)
        esperado = "bl_ext.user_default.ruvek_terreno"
        carpeta = os.path.join(bpy.utils.user_resource('EXTENSIONS'), "user_default")
    else:
        resultado = bpy.ops.preferences.addon_install(filepath=ZIP)
        bpy.ops.preferences.addon_enable(module="ruvek_terreno")
        esperado = "ruvek_terreno"
        carpeta = bpy.utils.user_resource('SCRIPTS', path="addons")
    comprobar(resultado == {'FINISHED'}, "instalar: " + str(resultado))
    nuestros = [a.module for a in bpy.context.preferences.addons
                if a.module.rsplit(".", 1)[-1] == "ruvek_terreno"]
    comprobar(nuestros == [esperado], "instalar: habilitados " + str(nuestros))
    if len(nuestros) != 1:
        return False
    modulo = nuestros[0]
    # Where the install put it: the scripts' add-ons folder, or the extensions' repository.
    archivo = os.path.realpath(sys.modules[modulo].__file__)
    comprobar(archivo == os.path.realpath(os.path.join(carpeta, "ruvek_terreno", "__init__.py")),
              "instalar: cargado de " + archivo)
    preferencias().carpeta = PROGRAMAS
    return True


def prueba_version():
    """The zip's manifest and its bl_info give one version, and the extension Blender installed
    carries it."""
    if tomllib is None:
        print("versión: sin tomllib en el Python " + sys.version.split()[0] + " de este Blender")
        return
    with zipfile.ZipFile(ZIP) as z:
        nombres = z.namelist()
        comprobar("ruvek_terreno/blender_manifest.toml" in nombres,
                  "versión: sin ruvek_terreno/blender_manifest.toml en " + str(nombres))
        if "ruvek_terreno/blender_manifest.toml" not in nombres:
            return
        manifiesto = tomllib.loads(z.read("ruvek_terreno/blender_manifest.toml").decode())
        fuente = z.read("ruvek_terreno/__init__.py").decode()
    arbol = ast.parse(fuente)
    bl_info = next(ast.literal_eval(n.value) for n in arbol.body if isinstance(n, ast.Assign)
                   and [t.id for t in n.targets if isinstance(t, ast.Name)] == ["bl_info"])
    version = ".".join(str(n) for n in bl_info["version"])
    comprobar(manifiesto["version"] == version,
              "versión: manifiesto " + manifiesto["version"] + ", bl_info " + version)
    comprobar(manifiesto["id"] == "ruvek_terreno" and manifiesto["type"] == "add-on",
              "versión: id y tipo " + str(manifiesto))
    if MODO == "extension":
        instalado = os.path.join(os.path.dirname(sys.modules[modulo].__file__),
                                 "blender_manifest.toml")
        with open(instalado, "rb") as f:
            comprobar(tomllib.load(f) == manifiesto, "versión: el manifiesto instalado")


def preferencias():
    return bpy.context.preferences.addons[modulo].preferences


def escena_vacia(con_cubo):
    """No objects but, when asked, the default cube (2 units a side at the origin)."""
    if bpy.context.object is not None and bpy.context.object.mode != 'OBJECT':
        bpy.ops.object.mode_set(mode='OBJECT')
    for objeto in list(bpy.data.objects):
        bpy.data.objects.remove(objeto)
    if con_cubo:
        bpy.ops.mesh.primitive_cube_add(size=2)
        bpy.context.active_object.name = "Cube"


def rejilla(cortes, triangular="modificador", relieve=True):
    """A grid, moved and scaled, displaced by a texture; triangulated with Fixed Alternate by a
    modifier, or in its own mesh ("malla"), or left in quads (None)."""
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=cortes, y_subdivisions=cortes, size=2,
                                    location=(0.7, -0.4, 0.3))
    objeto = bpy.context.active_object
    objeto.scale = (1.5, 1.5, 1.5)
    if relieve:
        textura = bpy.data.textures.new("relieve", 'CLOUDS')
        textura.noise_scale = 0.5
        desplazar = objeto.modifiers.new("Displace", 'DISPLACE')
        desplazar.texture = textura
        desplazar.strength = 0.5
    if triangular == "malla":
        bm = bmesh.new()
        bm.from_mesh(objeto.data)
        bmesh.ops.triangulate(bm, faces=bm.faces[:], quad_method='ALTERNATE')
        bm.to_mesh(objeto.data)
        bm.free()
    elif triangular == "modificador":
        modificador = objeto.modifiers.new("Triangulate", 'TRIANGULATE')
        modificador.quad_method = 'FIXED_ALTERNATE'
    return objeto


def exportar(nombre, **opciones):
    """The operator's result, or the text of the error it raised."""
    ruta = os.path.join(CARPETA, nombre)
    try:
        return bpy.ops.export_scene.ruvek_terreno(filepath=ruta, **opciones), ruta
    except RuntimeError as e:
        return str(e), ruta


def revisar(ply):
    salida = subprocess.run([os.path.join(PROGRAMAS, "ruvek-terreno"), "revisar", "--json", ply],
                            capture_output=True, text=True).stdout
    return json.loads(salida)


def alturas_del_juego(c, rejilla_json, puntos):
    """The example consumer compiled with the file and asked at the points (x, z)."""
    juego = os.path.join(CARPETA, "juego")
    subprocess.run(["gcc", "-std=c89", "-w", "-I" + CONSUMIDOR, c,
                    os.path.join(CONSUMIDOR, "altura_suelo.c"), MUESTREO, "-o", juego],
                   check=True)
    g = rejilla_json
    entrada = "%r %r %r %d %d\n" % (g["origenX"], g["origenZ"], g["lado"], g["celdasX"],
                                     g["celdasZ"])
    entrada += "".join("%.9g %.9g\n" % p for p in puntos)
    salida = subprocess.run([juego], input=entrada, capture_output=True, text=True,
                            check=True).stdout.split()
    return [None if s == "none" else float(s) for s in salida]


def altura_de_blender(objeto, x, y):
    """Blender's own height of the evaluated object under the world point (x, y): its ray
    cast, from just above the object, since the hit's float loses digits with the distance."""
    grafo = bpy.context.evaluated_depsgraph_get()
    inversa = objeto.matrix_world.inverted()
    techo = max(v.co.z for v in objeto.evaluated_get(grafo).data.vertices) + 0.01
    origen = inversa @ Vector((x, y, 0.0))
    origen.z = techo
    direccion = (inversa.to_3x3() @ Vector((0.0, 0.0, -1.0))).normalized()
    tocado, lugar, _, _ = objeto.ray_cast(origen, direccion, depsgraph=grafo)
    return (objeto.matrix_world @ lugar).z if tocado else None


def extension_en_x(objeto):
    grafo = bpy.context.evaluated_depsgraph_get()
    evaluado = objeto.evaluated_get(grafo)
    xs = [(evaluado.matrix_world @ v.co).x for v in evaluado.data.vertices]
    ys = [(evaluado.matrix_world @ v.co).y for v in evaluado.data.vertices]
    return min(xs), max(xs), min(ys)


# Points of every cell as fractions of its side, clear of its edges and diagonal.
FRACCIONES = [(0.2, 0.3), (0.7, 0.6), (0.5, 0.12), (0.15, 0.8), (0.88, 0.9), (0.35, 0.45)]


def comprobar_alturas(caso, objeto, c, ply):
    informe = revisar(ply)
    g = informe["rejilla"]
    comprobar(informe["correcto"], caso + ": revisar " + informe["veredicto"])
    # The frame: game X is Blender's X, game Z is Blender's -Y, times the import's scale.
    x0, x1, y0 = extension_en_x(objeto)
    k = g["lado"] * g["celdasX"] / (x1 - x0)
    comprobar(abs(g["origenX"] - k * x0) <= 1e-3 * g["lado"], caso + ": origen X")
    comprobar(abs(g["origenZ"] + k * y0) <= 1e-3 * g["lado"], caso + ": origen Z")
    puntos = [(g["origenX"] + (q + fx) * g["lado"], g["origenZ"] - (r + fz) * g["lado"])
              for r in range(g["celdasZ"]) for q in range(g["celdasX"]) for fx, fz in FRACCIONES]
    juego = alturas_del_juego(c, g, puntos)
    comprobar(len(juego) == len(puntos), caso + ": una altura por punto")
    peor = 0.0
    for (x, z), h in zip(puntos, juego):
        esperada = altura_de_blender(objeto, x / k, -z / k)
        if h is None or esperada is None:
            comprobar(False, caso + ": sin altura en (%g, %g)" % (x, z))
            continue
        esperada *= k
        # What six decimals and float arithmetic can promise for slopes under 60 degrees, eight
        # times over.
        tolerancia = 8 * (5e-7 + 4 * 2 ** -24) * (abs(x) + abs(esperada) + abs(z) + 1) / 0.5
        peor = max(peor, abs(h - esperada) / tolerancia)
        comprobar(abs(h - esperada) <= tolerancia,
                  caso + ": altura en (%g, %g): el juego %r, Blender %r" % (x, z, h, esperada))
    print(caso + ": %d puntos, peor diferencia %.3g de la tolerancia" % (len(puntos), peor))
    return informe


def prueba_alturas():
    casos = [
        # name, default cube, the scene's Unit Scale, options, the side the game's grid must
        # get (None: the one importar proposes). The grid's cells are 0.3 units.
        ("sola", False, 1.0, {}, None),
        ("con cubo y solo_seleccion", True, 1.0, {"solo_seleccion": True, "lado": 25.0}, 25),
        ("Unit Scale 10", False, 10.0, {}, 3),
    ]
    for caso, cubo, unidad, opciones, lado in casos:
        escena_vacia(cubo)
        bpy.context.scene.unit_settings.scale_length = unidad
        objeto = rejilla(10)
        resultado, c = exportar(caso.replace(" ", "_") + ".c", **opciones)
        bpy.context.scene.unit_settings.scale_length = 1.0
        comprobar(resultado == {'FINISHED'}, caso + ": " + str(resultado))
        if resultado != {'FINISHED'}:
            continue
        informe = comprobar_alturas(caso, objeto, c, os.path.splitext(c)[0] + ".ply")
        if lado is not None:
            comprobar(abs(informe["rejilla"]["lado"] - lado) <= 1e-6 * lado, caso + ": lado " +
                      str(informe["rejilla"]["lado"]))
        texto = bpy.context.scene.ruvek_informe
        comprobar("veredicto: CORRECTO" in texto and "el modelo parte" not in texto,
                  caso + ": informe " + texto)
        comprobar((lado is None) == ("propuesto por importar" in texto),
                  caso + ": el lado propuesto, o no: " + texto)


def prueba_cubo_sin_seleccion():
    """The whole scene, cube and grid, is no ground: importar's error, as Blender's, in one
    line naming both."""
    escena_vacia(True)
    rejilla(10)
    resultado, c = exportar("escena.c", solo_seleccion=False)
    comprobar(isinstance(resultado, str) and resultado.startswith("Error: ruvek-terreno: ")
              and "Cube" in resultado and "Grid" in resultado and "\n" not in resultado.strip()
              and "Traceback" not in resultado, "escena entera: " + str(resultado))
    comprobar(not os.path.exists(c), "escena entera: se escribió " + c)


def prueba_otra_diagonal():
    """One cell of a grid triangulated with Fixed Alternate split the other way: reported, its
    two faces (only those) selected in Edit Mode and its corners in ruvek_mal."""
    escena_vacia(True)
    objeto = rejilla(8, triangular="malla")
    me = objeto.data
    xs = sorted({round(v.co.x, 6) for v in me.vertices})
    ys = sorted({round(v.co.y, 6) for v in me.vertices})
    # The cell of the fourth column and the third row from Blender's -Y side.
    cx, cy = (xs[3] + xs[4]) / 2, (ys[2] + ys[3]) / 2
    bm = bmesh.new()
    bm.from_mesh(me)
    diagonal = [e for e in bm.edges
                if abs((e.verts[0].co.x + e.verts[1].co.x) / 2 - cx) < 1e-5
                and abs((e.verts[0].co.y + e.verts[1].co.y) / 2 - cy) < 1e-5]
    comprobar(len(diagonal) == 1, "otra diagonal: la diagonal de la celda")
    bmesh.ops.rotate_edges(bm, edges=diagonal, use_ccw=False)
    bm.to_mesh(me)
    bm.free()
    en_la_celda = lambda p: xs[3] - 1e-6 <= p.x <= xs[4] + 1e-6 and ys[2] - 1e-6 <= p.y <= ys[3] + 1e-6
    esperadas = {p.index for p in me.polygons
                 if all(en_la_celda(me.vertices[i].co) for i in p.vertices)}
    comprobar(len(esperadas) == 2, "otra diagonal: dos caras en la celda")
    esquinas_celda = {v.index for v in me.vertices if en_la_celda(v.co)}
    bpy.ops.object.mode_set(mode='EDIT')
    resultado, c = exportar("otra.c")
    comprobar(resultado == {'FINISHED'}, "otra diagonal: " + str(resultado))
    comprobar(objeto.mode == 'EDIT', "otra diagonal: vuelve al Modo Edición")
    bm = bmesh.from_edit_mesh(objeto.data)
    elegidas = {f.index for f in bm.faces if f.select}
    comprobar(elegidas == esperadas, "otra diagonal: seleccionadas %s, en la celda %s"
              % (sorted(elegidas), sorted(esperadas)))
    bpy.ops.object.mode_set(mode='OBJECT')
    grupo = objeto.vertex_groups.get("ruvek_mal")
    comprobar(grupo is not None, "otra diagonal: sin grupo ruvek_mal")
    if grupo is not None:
        en_grupo = {v.index for v in me.vertices
                    if any(g.group == grupo.index for g in v.groups)}
        comprobar(en_grupo == esquinas_celda, "otra diagonal: ruvek_mal %s, esquinas %s"
                  % (sorted(en_grupo), sorted(esquinas_celda)))
    texto = bpy.context.scene.ruvek_informe
    comprobar("el modelo parte 1 celda por la otra diagonal" in texto
              and "Fixed Alternate" in texto, "otra diagonal: informe " + texto)
    # The import rebuilt the cell: the game's file is right, it is the picture that differs.
    comprobar(revisar(os.path.splitext(c)[0] + ".ply")["correcto"], "otra diagonal: revisar")


class Capa:
    """A layout that keeps the texts a draw puts in it."""

    def __init__(self):
        self.textos = []

    def label(self, text="", icon='NONE'):
        self.textos.append(text)

    def prop(self, *argumentos, **opciones):
        pass

    def operator(self, *argumentos, **opciones):
        pass

    def column(self, align=False):
        return self


def dibujar(clase):
    capa = Capa()
    clase.draw(types.SimpleNamespace(layout=capa), bpy.context)
    return capa.textos


def prueba_interfaz():
    """The menu entry, the sidebar panel with the last report, and the preferences saying
    where each program was found."""
    complemento = sys.modules[modulo]
    menu = bpy.types.TOPBAR_MT_file_export._dyn_ui_initialize()
    comprobar(complemento.menu_exportar in menu, "interfaz: sin entrada en File > Export")
    bpy.context.scene.ruvek_informe = "rejilla: una\nveredicto: otra"
    comprobar(dibujar(complemento.VIEW3D_PT_ruvek_terreno) == ["rejilla: una", "veredicto: otra"],
              "interfaz: el panel")
    textos = dibujar(complemento.PreferenciasRuvek)
    comprobar(textos == ["ruvek-terreno: " + os.path.join(PROGRAMAS, "ruvek-terreno"),
                         "ruvek: " + os.path.join(PROGRAMAS, "ruvek")],
              "interfaz: preferencias " + str(textos))
    vacia = tempfile.mkdtemp(dir=CARPETA)
    preferencias().carpeta = vacia
    textos = dibujar(complemento.PreferenciasRuvek)
    preferencias().carpeta = PROGRAMAS
    comprobar(len(textos) == 2 and all(t.startswith("no se encuentra ") for t in textos),
              "interfaz: preferencias sin programas " + str(textos))


def prueba_cuadros():
    """Quads, which the viewport splits along the other diagonal: every cell of a displaced
    grid is marked, all its faces selected; a flat grid looks the same either way, and none."""
    for caso, relieve in (("cuadros con relieve", True), ("cuadros planos", False)):
        escena_vacia(False)
        objeto = rejilla(6, triangular=None, relieve=relieve)
        resultado, c = exportar(caso.replace(" ", "_") + ".c")
        comprobar(resultado == {'FINISHED'}, caso + ": " + str(resultado))
        celdas = revisar(os.path.splitext(c)[0] + ".ply")["rejilla"]
        n = celdas["celdasX"] * celdas["celdasZ"]
        texto = bpy.context.scene.ruvek_informe
        elegidas = [p.index for p in objeto.data.polygons if p.select]
        grupo = objeto.vertex_groups.get("ruvek_mal")
        if relieve:
            comprobar("el modelo parte %d celdas por la otra diagonal" % n in texto,
                      caso + ": informe " + texto)
            comprobar(len(elegidas) == len(objeto.data.polygons) == n,
                      caso + ": %d de %d caras seleccionadas" % (len(elegidas), n))
            comprobar(grupo is not None, caso + ": sin grupo ruvek_mal")
        else:
            comprobar("el modelo parte" not in texto and grupo is None,
                      caso + ": marcado: " + texto)


def prueba_sin_programas():
    escena_vacia(False)
    rejilla(4)
    vacia = tempfile.mkdtemp(dir=CARPETA)
    camino = os.environ.get("PATH", "")
    casos = [
        (vacia, camino, "Error: no se encuentra ruvek-terreno en la carpeta " + vacia + " ("),
        ("", vacia, "Error: no se encuentra ruvek-terreno en el PATH: instale RUVEK"),
    ]
    for carpeta, path, inicio in casos:
        preferencias().carpeta = carpeta
        os.environ["PATH"] = path
        try:
            resultado, c = exportar("sin.c")
        finally:
            os.environ["PATH"] = camino
        comprobar(isinstance(resultado, str) and resultado.startswith(inicio)
                  and "Traceback" not in resultado, "sin programas: " + str(resultado))
        comprobar(not os.path.exists(c), "sin programas: se escribió " + c)
    preferencias().carpeta = PROGRAMAS


def vertices_del_ply(ply):
    """The (x, y, z) of a mesh text's vertices block."""
    texto = open(ply).read()
    bloque = texto[texto.index("# Vertices\n") + 11:texto.index("# Normals")].split()
    return [tuple(float(v) for v in bloque[i:i + 3]) for i in range(0, len(bloque), 3)]


def hacia_menos_z(vertices):
    """Whether the heights rise toward -Z: the covariance of height and Z is negative."""
    n = len(vertices)
    my = sum(v[1] for v in vertices) / n
    mz = sum(v[2] for v in vertices) / n
    return sum((v[1] - my) * (v[2] - mz) for v in vertices) < 0


# Points of a cell as fractions of its side: its corners, edges' middles and centre, and some
# inside it.
MUESTRAS_DE_CELDA = [(0, 0), (0.5, 0), (1, 0), (0, 0.5), (0.5, 0.5), (1, 0.5), (0, 1), (0.5, 1),
                     (1, 1)] + FRACCIONES


def diferencias_por_celda(objeto, c, g, k):
    """Per cell (column, row), the largest difference between the game's height (the example
    consumer asked, from the .c) and Blender's own (its ray cast of the evaluated object),
    in the game's units."""
    puntos, celdas = [], []
    for r in range(g["celdasZ"]):
        for q in range(g["celdasX"]):
            for fx, fz in MUESTRAS_DE_CELDA:
                puntos.append((g["origenX"] + (q + fx) * g["lado"],
                               g["origenZ"] - (r + fz) * g["lado"]))
                celdas.append((q, r))
    juego = alturas_del_juego(c, g, puntos)
    peor = {}
    for (x, z), h, celda in zip(puntos, juego, celdas):
        vista = altura_de_blender(objeto, x / k, -z / k)
        if vista is None:  # Blender draws nothing there: nothing to hold the game against
            continue
        d = float("inf") if h is None else abs(h - vista * k)
        peor[celda] = max(peor.get(celda, 0.0), d)
    return peor


def escala_del_informe(texto):
    """The report's "1 unidad de Blender = K del juego"."""
    return float(texto.split("1 unidad de Blender = ")[1].split(" ")[0])


def prueba_subdividida():
    """A grid with Subdivision and Displace left unapplied: the evaluated cells are a quarter
    of the original faces, split by the viewport the other way. Every cell where the game's
    height and Blender's differ is marked, the original faces over it selected and in
    ruvek_mal, and no cell where they agree."""
    escena_vacia(False)
    objeto = rejilla(6, triangular=None, relieve=False)
    subdividir = objeto.modifiers.new("Subdivision", 'SUBSURF')
    subdividir.levels = 1
    subdividir.subdivision_type = 'SIMPLE'
    textura = bpy.data.textures.new("relieve", 'CLOUDS')
    textura.noise_scale = 0.5
    desplazar = objeto.modifiers.new("Displace", 'DISPLACE')
    desplazar.texture = textura
    desplazar.strength = 0.5
    resultado, c = exportar("subdividida.c")
    comprobar(resultado == {'FINISHED'}, "subdividida: " + str(resultado))
    if resultado != {'FINISHED'}:
        return
    g = revisar(os.path.splitext(c)[0] + ".ply")["rejilla"]
    x0, x1, _ = extension_en_x(objeto)
    k = g["lado"] * g["celdasX"] / (x1 - x0)
    cota = revisar(os.path.splitext(c)[0] + ".ply")["cotaDeAltura"]
    peor = diferencias_por_celda(objeto, c, g, k)
    distintas = {celda for celda, d in peor.items() if d > 2 * cota}
    comprobar(distintas, "subdividida: ninguna celda difiere")
    # The original faces over each cell, by their ground boxes in the scene.
    lado = g["lado"] / k
    def caras_sobre(celda):
        q, r = celda
        cx0, cy0 = (g["origenX"] / k) + q * lado, -(g["origenZ"] / k) + r * lado
        m = 0.01 * lado
        caras = set()
        for p in objeto.data.polygons:
            esquinas = [objeto.matrix_world @ objeto.data.vertices[i].co for i in p.vertices]
            if (min(e.x for e in esquinas) < cx0 + lado - m and max(e.x for e in esquinas) > cx0 + m
                    and min(e.y for e in esquinas) < cy0 + lado - m
                    and max(e.y for e in esquinas) > cy0 + m):
                caras.add(p.index)
        return caras
    esperadas = set().union(*(caras_sobre(celda) for celda in distintas))
    elegidas = {p.index for p in objeto.data.polygons if p.select}
    comprobar(esperadas <= elegidas, "subdividida: sin seleccionar %s" % sorted(esperadas - elegidas))
    # A selected face lies over some cell that differs, to the check's bound.
    dudosas = {celda for celda, d in peor.items() if d > cota / 2}
    permitidas = set().union(*(caras_sobre(celda) for celda in dudosas)) if dudosas else set()
    comprobar(elegidas <= permitidas, "subdividida: seleccionadas de más %s"
              % sorted(elegidas - permitidas))
    grupo = objeto.vertex_groups.get("ruvek_mal")
    comprobar(grupo is not None, "subdividida: sin grupo ruvek_mal")
    texto = bpy.context.scene.ruvek_informe
    comprobar("lo que choca y lo que se ve difieren en %d celdas" % len(dudosas) in texto
              or "lo que choca y lo que se ve difieren en " in texto,
              "subdividida: informe " + texto)
    print("subdividida: %d celdas distintas, %d caras elegidas de %d" %
          (len(distintas), len(elegidas), len(objeto.data.polygons)))


def prueba_deshacer():
    """The export is one undo step: an undo gives back the selection and the vertex groups
    the marking changed."""
    escena_vacia(False)
    objeto = rejilla(6, triangular=None)  # quads: every cell drawn split the other way
    nombre = objeto.name
    for p in objeto.data.polygons:
        p.select = False
    bpy.ops.ed.undo_push(message="antes de exportar")
    ruta = os.path.join(CARPETA, "deshacer.c")
    resultado = bpy.ops.export_scene.ruvek_terreno('EXEC_DEFAULT', True, filepath=ruta)
    objeto = bpy.data.objects[nombre]
    marcadas = sum(p.select for p in objeto.data.polygons)
    comprobar(resultado == {'FINISHED'} and marcadas > 0 and "ruvek_mal" in objeto.vertex_groups,
              "deshacer: la exportación no marcó nada: %s, %d" % (resultado, marcadas))
    bpy.ops.ed.undo()
    objeto = bpy.data.objects[nombre]
    comprobar(sum(p.select for p in objeto.data.polygons) == 0
              and "ruvek_mal" not in objeto.vertex_groups,
              "deshacer: la selección o el grupo siguen tras deshacer")


def prueba_enteros():
    """With Alturas en enteros, the fixed-point heights beside the game's file, byte for byte
    what ruvek-terreno fijo writes from the same mesh; with Tabla compacta too, what fijo
    --compacto writes, which takes no -x."""
    escena_vacia(False)
    # Cells of 1 from the origin: the fixed-point table's grid holds its corners exactly.
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=6, y_subdivisions=6, size=6,
                                    location=(3, -3, 0))
    objeto = bpy.context.active_object
    desplazar = objeto.modifiers.new("Displace", 'DISPLACE')
    desplazar.texture = bpy.data.textures.new("relieve", 'CLOUDS')
    objeto.modifiers.new("Triangulate", 'TRIANGULATE').quad_method = 'FIXED_ALTERNATE'
    for caso, compacto, mas in (("enteros", False, []), ("compacta", True, ["--compacto"])):
        resultado, c = exportar(caso + ".c", enteros=True, compacto=compacto)
        comprobar(resultado == {'FINISHED'}, caso + ": " + str(resultado))
        base = os.path.splitext(c)[0]
        ply = base + ".ply"
        r = revisar(ply)["ruvek"]
        propio = os.path.join(CARPETA, "propio.c")
        if not compacto and r["ladoDado"]:
            mas = ["-x", str(r["lado"])]
        subprocess.run([os.path.join(PROGRAMAS, "ruvek-terreno"), "fijo", ply, "-o", propio]
                       + mas, check=True)
        for de, a in ((base + "_alturas.c", propio), (base + "_alturas.h", propio[:-2] + ".h")):
            leido = open(de, "rb").read() if os.path.exists(de) else None
            # The files name themselves (the include, the header's guard): the same but for that.
            nombre = os.path.basename(base + "_alturas")
            esperado = open(a, "rb").read().replace(b"propio", nombre.encode()).replace(
                b"PROPIO", nombre.upper().encode())
            comprobar(leido == esperado, caso + ": " + de + " no es lo que escribe fijo "
                      + " ".join(mas))
        comprobar(("(la tabla compacta)" in bpy.context.scene.ruvek_informe) == compacto,
                  caso + ": informe " + bpy.context.scene.ruvek_informe)


def prueba_rechazos():
    """A refusal names each problem with the operator's field that answers it and, for a
    place, where it is in Blender's axes, whose faces it selects; the export with those fields
    set works. A grid with a hole: Rellenar huecos; the default cube on it: Objeto."""
    escena_vacia(False)
    objeto = rejilla(6, triangular="malla")
    bm = bmesh.new()
    bm.from_mesh(objeto.data)
    # The two triangles nearest the grid's centre: a hole inside it.
    centro = sum((f.calc_center_median() for f in bm.faces), Vector()) / len(bm.faces)
    quitar = sorted(bm.faces, key=lambda f: (f.calc_center_median() - centro).length)[:2]
    bmesh.ops.delete(bm, geom=quitar, context='FACES_ONLY')
    bm.to_mesh(objeto.data)
    bm.free()
    resultado, c = exportar("hueco.c")
    comprobar(isinstance(resultado, str) and "(en Exportar: Rellenar huecos)" in resultado
              and "en Blender, X = " in resultado and "la escena" not in resultado.split(":")[0],
              "hueco: " + str(resultado))
    comprobar(not os.path.exists(c), "hueco: se escribió " + c)
    elegidas = [p for p in objeto.data.polygons if p.select]
    comprobar(elegidas, "hueco: nada seleccionado en el lugar")
    # The place named lies on the selected faces' ground, in the scene's axes.
    if isinstance(resultado, str) and "en Blender, X = " in resultado:
        resto = resultado.split("en Blender, X = ")[1]
        x = float(resto.split(",")[0])
        y = float(resto.split("Y = ")[1].split(" ")[0])
        cerca = [p for p in elegidas
                 if all(abs(a - b) <= 0.7 for a, b in
                        zip((objeto.matrix_world @ p.center).xy, (x, y)))]
        comprobar(cerca, "hueco: las caras elegidas no están en (%g, %g)" % (x, y))
    resultado, c = exportar("hueco.c", rellenar=True)
    comprobar(resultado == {'FINISHED'}, "hueco con Rellenar huecos: " + str(resultado))

    escena_vacia(True)
    rejilla(10)
    resultado, c = exportar("dos.c", solo_seleccion=False)
    comprobar(isinstance(resultado, str) and "Objeto: Cube o Grid" in resultado,
              "dos objetos: " + str(resultado))
    resultado, c = exportar("dos.c", solo_seleccion=False, objeto="Grid")
    comprobar(resultado == {'FINISHED'}, "dos objetos con Objeto: " + str(resultado))


def prueba_girada():
    """A grid turned 30 degrees in the scene stays where the scene has it: refused by default
    for the corners of its bounding box that it does not cover (Rellenar huecos, or Deshacer el
    giro), then sampled in place. The game's heights over the grid are Blender's to the
    largest difference the report states, every cell that differs beyond the check's bound is
    marked, and the report gives the import's sampling and its difference."""
    escena_vacia(False)
    objeto = rejilla(10)
    objeto.rotation_euler.z = math.radians(30)
    resultado, c = exportar("girada.c")
    comprobar(isinstance(resultado, str) and "Rellenar huecos" in resultado
              and "Deshacer el giro" in resultado, "girada: " + str(resultado))
    resultado, c = exportar("girada.c", rellenar=True)
    comprobar(resultado == {'FINISHED'}, "girada con Rellenar huecos: " + str(resultado))
    if resultado != {'FINISHED'}:
        return
    texto = bpy.context.scene.ruvek_informe
    comprobar("importar: giro: " in texto and "importar: diferencia con la fuente" in texto,
              "girada: informe sin el giro o la diferencia: " + texto)
    informe = revisar(os.path.splitext(c)[0] + ".ply")
    g, cota = informe["rejilla"], informe["cotaDeAltura"]
    peor = diferencias_por_celda(objeto, c, g, escala_del_informe(texto))
    dicho = 0.0
    if "hasta " in texto.split("difieren en ")[-1]:
        dicho = float(texto.split("difieren en ")[1].split("hasta ")[1].split(" ")[0])
    mayor = max(peor.values())
    # The report's largest is the largest at its own points; between them a little more.
    comprobar(mayor <= 1.25 * dicho + cota, "girada: el juego se aparta %g, el informe dice %g"
              % (mayor, dicho))
    marcadas = {p.index for p in objeto.data.polygons if p.select}
    comprobar(marcadas, "girada: ninguna cara marcada")
    print("girada: mayor diferencia %g (el informe, %g), %d caras marcadas de %d"
          % (mayor, dicho, len(marcadas), len(objeto.data.polygons)))


def prueba_limite_de_tiempo():
    """A program that does not end is ended at the add-on's limit, with a one-line error, and
    Blender goes on."""
    escena_vacia(False)
    rejilla(4)
    carpeta = tempfile.mkdtemp(dir=CARPETA)
    falso = os.path.join(carpeta, "ruvek-terreno")
    with open(falso, "w") as f:
        f.write("#!/bin/sh\nsleep 30\n")
    os.chmod(falso, 0o755)
    os.symlink(os.path.join(PROGRAMAS, "ruvek"), os.path.join(carpeta, "ruvek"))
    programas = sys.modules[modulo + ".programas"]
    antes, programas.SEGUNDOS = programas.SEGUNDOS, 2
    preferencias().carpeta = carpeta
    try:
        resultado, c = exportar("colgado.c")
    finally:
        programas.SEGUNDOS = antes
        preferencias().carpeta = PROGRAMAS
    comprobar(isinstance(resultado, str)
              and "ruvek-terreno importar no acabó en 2 s y se ha detenido" in resultado
              and "Traceback" not in resultado, "límite de tiempo: " + str(resultado))


def prueba_modificador_que_mueve():
    """An Array modifier puts a second copy of the grid where the object has no faces of its
    own: the wrong cells there are marked on a new object holding the evaluated mesh, and the
    report says so; the next export makes it anew and never takes it for ground."""
    escena_vacia(False)
    objeto = rejilla(6, triangular=None)
    copias = objeto.modifiers.new("Array", 'ARRAY')
    copias.count = 2
    objeto.modifiers.move(len(objeto.modifiers) - 1, 0) if hasattr(objeto.modifiers, "move") else None
    for vez in range(2):
        resultado, c = exportar("copias.c")
        comprobar(resultado == {'FINISHED'}, "copias: " + str(resultado))
        nuevo = bpy.data.objects.get(objeto.name + " ruvek_mal")
        comprobar(nuevo is not None and any(p.select for p in nuevo.data.polygons)
                  and "ruvek_mal" in nuevo.vertex_groups,
                  "copias: sin objeto con la malla evaluada marcada")
        comprobar(any(p.select for p in objeto.data.polygons), "copias: el original sin marcas")
        texto = bpy.context.scene.ruvek_informe
        comprobar("marcadas en " + objeto.name + " ruvek_mal" in texto, "copias: informe " + texto)
    comprobar(len([o for o in bpy.data.objects if o.name.endswith("ruvek_mal")]) == 1,
              "copias: más de un objeto de marcas")


def prueba_escala_desigual():
    """An object scaled (2, 1, 1): its cells are not square, and the import samples it; the
    report says so, with the difference."""
    escena_vacia(False)
    objeto = rejilla(10)
    objeto.scale = (3.0, 1.5, 1.5)
    resultado, c = exportar("desigual.c")
    comprobar(resultado == {'FINISHED'}, "escala desigual: " + str(resultado))
    texto = bpy.context.scene.ruvek_informe
    comprobar("importar: la fuente no es una rejilla: " in texto
              and "importar: diferencia con la fuente en sus vértices: mayor " in texto,
              "escala desigual: informe " + texto)


def prueba_imagen_desplazada():
    """A picture brighter toward its top: Blender's Displace of it on a grid (by the grid's UVs)
    and ruvek-terreno's own import of the same PNG both land with their heights rising toward
    -Z, the picture's top toward the game's north."""
    ancho = alto = 33
    imagen = bpy.data.images.new("rampa", ancho, alto)
    pixeles = []
    for fila in range(alto):  # Blender's rows run from the picture's bottom up
        gris = fila / (alto - 1)
        pixeles += [gris, gris, gris, 1.0] * ancho
    imagen.pixels = pixeles
    png = os.path.join(CARPETA, "rampa.png")
    imagen.filepath_raw = png
    imagen.file_format = 'PNG'
    imagen.save()

    escena_vacia(False)
    bpy.ops.mesh.primitive_grid_add(x_subdivisions=32, y_subdivisions=32, size=2)
    objeto = bpy.context.active_object
    textura = bpy.data.textures.new("rampa", 'IMAGE')
    textura.image = bpy.data.images.load(png)
    desplazar = objeto.modifiers.new("Displace", 'DISPLACE')
    desplazar.texture = textura
    desplazar.texture_coords = 'UV'
    desplazar.strength = 0.5
    modificador = objeto.modifiers.new("Triangulate", 'TRIANGULATE')
    modificador.quad_method = 'FIXED_ALTERNATE'
    resultado, c = exportar("desplazada.c")
    comprobar(resultado == {'FINISHED'}, "imagen desplazada: " + str(resultado))
    if resultado == {'FINISHED'}:
        comprobar(hacia_menos_z(vertices_del_ply(os.path.splitext(c)[0] + ".ply")),
                  "imagen desplazada: el Displace de Blender no sube hacia -Z")
    ply = os.path.join(CARPETA, "rampa.ply")
    importada = subprocess.run([os.path.join(PROGRAMAS, "ruvek-terreno"), "importar", png,
                                "-o", ply], capture_output=True, text=True)
    comprobar(importada.returncode == 0, "imagen importada: " + importada.stderr)
    if importada.returncode == 0:
        comprobar(hacia_menos_z(vertices_del_ply(ply)),
                  "imagen importada: no sube hacia -Z como el Displace de Blender")


def exportar_teselas(carpeta, **opciones):
    """The tiles operator's result, or the text of the error it raised."""
    try:
        return bpy.ops.export_scene.ruvek_teselas(directory=carpeta, **opciones)
    except RuntimeError as e:
        return str(e)


RECORRIDO = os.path.join(os.path.dirname(MUESTREO), "recorrido_teselas.c")


def alturas_del_mundo(carpeta, fija, puntos):
    """The tests' walk program built with every tile of the world linked in and asked at the
    points (x, z) in world units (times 2^fraccion in an integer world)."""
    juego = os.path.join(CARPETA, "recorrido")
    fuentes = sorted(os.path.join(carpeta, f) for f in os.listdir(carpeta) if f.endswith(".c"))
    # The consumers the add-on's report names for the world: built here, they are held right.
    consumidores = sys.modules[modulo + ".programas"].CONSUMIDORES_MUNDO[
        "compacta" if fija else "flotante"]
    subprocess.run(["gcc", "-std=c89", "-w", "-I" + CONSUMIDOR, "-I" + carpeta]
                   + (["-DFIJA"] if fija else []) + [RECORRIDO] + fuentes
                   + [os.path.join(CONSUMIDOR, c) for c in consumidores] + ["-o", juego],
                   check=True)
    entrada = "".join(("%d %d\n" if fija else "%.9g %.9g\n") % p for p in puntos)
    salida = subprocess.run([juego], input=entrada, capture_output=True, text=True,
                            check=True).stdout.splitlines()
    return [None if l.startswith("none") else float(l) for l in salida[:-1]]


def prueba_teselas():
    """A displaced grid exported as a world of tiles, float and integer: as many tiles as the
    cut gives, each with its files, every one right by revisar, and the game's heights over
    the whole grid Blender's own (the walk program, every tile linked in)."""
    escena_vacia(False)
    objeto = rejilla(10)
    for clase, json_clase, opciones in (("flotante", "flotante", {}),
                                        ("fija", "compacta", {"clase": 'FIJA', "fraccion": 10})):
        caso = "teselas " + clase
        carpeta = os.path.join(CARPETA, "mundo_" + clase)
        resultado = exportar_teselas(carpeta, celdas_por_tesela=4, **opciones)
        comprobar(resultado == {'FINISHED'}, caso + ": " + str(resultado))
        if resultado != {'FINISHED'}:
            continue
        with open(os.path.join(carpeta, "mundo.json")) as f:
            mundo = json.load(f)
        g = mundo["rejilla"]
        tx, tz = -(-g["celdasX"] // 4), -(-g["celdasZ"] // 4)
        comprobar((mundo["clase"], mundo["teselasX"], mundo["teselasZ"], len(mundo["teselas"]))
                  == (json_clase, tx, tz, tx * tz), caso + ": %s, %d x %d teselas de %d x %d celdas"
                  % (mundo["clase"], mundo["teselasX"], mundo["teselasZ"], g["celdasX"],
                     g["celdasZ"]))
        comprobar(tx * tz > 1, caso + ": una sola tesela")
        comprobar(mundo["fraccion"] == (10 if clase == "fija" else None),
                  caso + ": fracción " + str(mundo["fraccion"]))
        faltan = [t[a] for t in mundo["teselas"] for a in ("malla", "fuente", "tabla", "archivo")
                  if not os.path.isfile(os.path.join(carpeta, t[a]))]
        comprobar(not faltan and all(t["tabla"].startswith("fijo/" if clase == "fija" else
                                                           "ruvek/") for t in mundo["teselas"]),
                  caso + ": faltan " + str(faltan))
        texto = bpy.context.scene.ruvek_informe
        comprobar("escrito: " + carpeta + ": %d teselas" % (tx * tz) in texto
                  and "\nconsumidores: teselas.h, teselas.c, " in texto, caso + ": informe " + texto)
        revision = subprocess.run([os.path.join(PROGRAMAS, "ruvek-terreno"), "revisar", carpeta],
                                  capture_output=True, text=True)
        comprobar(revision.returncode == 0, caso + ": revisar\n" + revision.stdout)
        # The game's heights against Blender's at points of every cell, as for one table.
        x0, x1, _ = extension_en_x(objeto)
        k = g["lado"] * g["celdasX"] / (x1 - x0)
        ox, oz = g["origen"]["x"], g["origen"]["z"]
        puntos = [(ox + (q + fx) * g["lado"], oz - (r + fz) * g["lado"])
                  for r in range(g["celdasZ"]) for q in range(g["celdasX"])
                  for fx, fz in FRACCIONES]
        uno = 2.0 ** mundo["fraccion"] if clase == "fija" else 1.0
        pedidos = [(round(x * uno), round(z * uno)) for x, z in puntos] if clase == "fija" \
            else puntos
        juego = alturas_del_mundo(carpeta, clase == "fija", pedidos)
        comprobar(len(juego) == len(puntos), caso + ": una altura por punto")
        peor = 0.0
        for (x, z), h in zip(puntos, juego):
            esperada = altura_de_blender(objeto, x / k, -z / k)
            if h is None or esperada is None:
                comprobar(False, caso + ": sin altura en (%g, %g)" % (x, z))
                continue
            h, esperada = h / uno, esperada * k
            # The float tables' tolerance of one table; an integer one adds its bound,
            # (1 + L/2) / 2^F, and the point's own rounding to 2^-F on slopes under 60 degrees.
            tolerancia = 8 * (5e-7 + 4 * 2 ** -24) * (abs(x) + abs(esperada) + abs(z) + 1) / 0.5
            if clase == "fija":
                tolerancia += (1 + g["lado"] / 2 + 2 * 1.8) / uno
            peor = max(peor, abs(h - esperada) / tolerancia)
            comprobar(abs(h - esperada) <= tolerancia,
                      caso + ": altura en (%g, %g): el juego %r, Blender %r" % (x, z, h, esperada))
        print(caso + ": %d teselas, %d puntos, peor diferencia %.3g de la tolerancia"
              % (tx * tz, len(puntos), peor))


def prueba_teselas_rechazadas():
    """teselar's refusals as the export's: cells too small, with the field that answers it,
    and nothing written; a folder holding other files, left as it was."""
    escena_vacia(False)
    rejilla(6)
    carpeta = os.path.join(CARPETA, "mundo_pequeno")
    resultado = exportar_teselas(carpeta, lado=0.01, celdas_por_tesela=3)
    comprobar(isinstance(resultado, str) and resultado.startswith("Error: ruvek-terreno: ")
              and "(en Exportar: Lado = 2)" in resultado and "Traceback" not in resultado
              and "\n" not in resultado.strip(), "teselas pequeñas: " + str(resultado))
    comprobar(not os.path.exists(carpeta), "teselas pequeñas: se escribió " + carpeta)
    comprobar(bpy.context.scene.ruvek_informe.startswith("ruvek-terreno no tesela la escena:\n- "),
              "teselas pequeñas: informe " + bpy.context.scene.ruvek_informe)
    ocupada = tempfile.mkdtemp(dir=CARPETA)
    with open(os.path.join(ocupada, "escena.blend"), "w") as f:
        f.write("de otro")
    resultado = exportar_teselas(ocupada, celdas_por_tesela=3)
    comprobar(isinstance(resultado, str) and "(escena.blend)" in resultado
              and "Traceback" not in resultado, "carpeta ocupada: " + str(resultado))
    comprobar(os.listdir(ocupada) == ["escena.blend"],
              "carpeta ocupada: " + str(os.listdir(ocupada)))


if instalar():
    for prueba in (prueba_version, prueba_interfaz, prueba_alturas, prueba_cubo_sin_seleccion,
                   prueba_otra_diagonal, prueba_cuadros, prueba_sin_programas,
                   prueba_imagen_desplazada, prueba_subdividida, prueba_deshacer,
                   prueba_enteros, prueba_rechazos, prueba_girada, prueba_limite_de_tiempo,
                   prueba_modificador_que_mueve, prueba_escala_desigual, prueba_teselas,
                   prueba_teselas_rechazadas):
        print("== " + prueba.__name__)
        prueba()
print("%d fallos" % len(fallos))
sys.exit(1 if fallos else 0)
