# Terreno RUVEK for Blender: File > Export writes the terrain as ruvek's aABCD array, checks it
# with ruvek-terreno revisar, and marks where the collision and the picture differ; or cuts it
# into a world of tiles with ruvek-terreno teselar.
bl_info = {
    "name": "Terreno RUVEK",
    "author": "RUVEK",
    "version": (1, 0, 0),
    "blender": (3, 4, 0),
    "location": "Archivo > Exportar > Terreno RUVEK (.c), Teselas RUVEK; Vista 3D > barra "
                "lateral > RUVEK",
    "description": "Exporta el terreno como el array aABCD de ruvek, lo revisa y marca las "
                   "celdas mal",
    "category": "Import-Export",
}

import os
import tempfile

import bpy
from bpy.props import BoolProperty, EnumProperty, FloatProperty, IntProperty, StringProperty
from bpy_extras.io_utils import ExportHelper

from . import malla, programas
from .programas import ErrorRuvek


class PreferenciasRuvek(bpy.types.AddonPreferences):
    # The package's name: the add-on's module, also as an extension of Blender 4.2 and later.
    bl_idname = __package__

    carpeta: StringProperty(
        name="Carpeta de los programas",
        description="Donde están ruvek y ruvek-terreno; vacía, se buscan en el PATH",
        subtype='DIR_PATH',
        default="",
    )

    def draw(self, context):
        self.layout.prop(self, "carpeta")
        for nombre in (programas.TERRENO, programas.RUVEK):
            try:
                self.layout.label(text=nombre + ": " + programas.buscar(nombre, carpeta(context)),
                                  icon='CHECKMARK')
            except ErrorRuvek as e:
                self.layout.label(text=str(e), icon='ERROR')


def carpeta(context):
    preferencias = context.preferences.addons[__package__].preferences
    return bpy.path.abspath(preferencias.carpeta) if preferencias.carpeta else ""


def _texto_de_celdas(n):
    return "1 celda" if n == 1 else str(n) + " celdas"


def argumentos_de_importar(o):
    """The operator's answers to importar's refusals, as its options."""
    argumentos = []
    if o.rellenar:
        argumentos.append("--rellenar")
    if o.capa_superior:
        argumentos.append("--capa-superior")
    if o.objeto.strip():
        argumentos += ["--objeto", o.objeto.strip()]
    if o.deshacer_giro:
        argumentos.append("--deshacer-giro")
    return argumentos


def exportar(context, ruta_c, o):
    """The whole export with the operator's options o; returns the lines of the report, the
    status bar's line and whether all is right. Raises ErrorRuvek."""
    lado, celdas, solo_seleccion, enteros = o.lado, o.celdas, o.solo_seleccion, o.enteros
    terreno = programas.buscar(programas.TERRENO, carpeta(context))
    ruvek = programas.buscar(programas.RUVEK, carpeta(context))
    objetos = malla.objetos_a_exportar(context, solo_seleccion)
    if not objetos:
        raise ErrorRuvek("no hay ninguna malla que exportar"
                         + (" seleccionada" if solo_seleccion else " visible en la escena"))
    # The mesh in ruvek's own text format (named .ply by custom; not a Stanford PLY file).
    ruta_ply = os.path.splitext(ruta_c)[0] + ".ply"
    nombre = os.path.splitext(os.path.basename(ruta_c))[0]
    progreso = context.window_manager
    progreso.progress_begin(0, 6)
    try:
        with tempfile.TemporaryDirectory(prefix="ruvek-blender-") as temporal:
            fuente = os.path.join(temporal, nombre + ".obj")
            caras_de = malla.escribir_obj(context, objetos, fuente)
            progreso.progress_update(1)
            try:
                campos, avisos, propuesto = programas.importar(
                    terreno, fuente, ruta_ply, lado, celdas, argumentos_de_importar(o),
                    context.scene.unit_settings.scale_length)
            except programas.Rechazo as e:
                # The places the refusal names, selected where the artist can see them.
                lugares = [p["lugar"] for p in e.problemas if p["lugar"] is not None]
                if lugares:
                    malla.marcar_lugares(context, objetos, lugares)
                raise
        progreso.progress_update(2)
        x = programas.lado_para_ruvek(campos)
        programas.ruvek(ruvek, ruta_ply, ruta_c, x)
        progreso.progress_update(3)
        revision = programas.revisar(terreno, ruta_ply, x)
        progreso.progress_update(4)
        # The integer table is a further file: when the grid cannot give one, the game's
        # file still stands, and the report says why.
        sin_enteros = None
        if enteros:
            try:
                programas.fijo(terreno, ruta_ply, os.path.splitext(ruta_c)[0] + "_alturas.c", x,
                               o.compacto)
            except ErrorRuvek as e:
                sin_enteros = str(e)
        progreso.progress_update(5)
        otra = sum(len(c) for c in malla.celdas_otra_diagonal(caras_de).values())
        # The game's surface against the one drawn, cell by cell, and the cells the file
        # itself gets wrong.
        celdas_de, peor = {}, 0.0
        g = revision.get("rejilla")
        if g:
            forzadas = {(columna, fila) for fila, columna in revision["listaCeldasMalas"]}
            celdas_de, peor = malla.celdas_distintas(caras_de, ruta_ply, g,
                                                     programas.escala(campos),
                                                     revision["cotaDeAltura"], forzadas)
        marcadas, nuevos = malla.marcar(context, objetos, celdas_de)
    finally:
        progreso.progress_end()
    distintas = len({c for cajas in celdas_de.values() for c in cajas})
    lineas, estado, bien = _informe(context, ruta_c, campos, avisos, propuesto, revision, otra,
                                    (distintas, peor, marcadas, nuevos),
                                    (("compacta" if o.compacto else "enteros")
                                     if enteros and sin_enteros is None else None))
    if sin_enteros is not None:
        lineas.append("alturas en enteros no escritas: " + sin_enteros)
        estado += "; " + lineas[-1]
        bien = False
    return lineas, estado, bien


def _informe(context, ruta_c, campos, avisos, propuesto, revision, otra, marcas, enteros):
    distintas, peor, marcadas, nuevos = marcas
    base = os.path.splitext(ruta_c)[0]
    lineas = []
    rejilla = _linea(campos, "rejilla")
    if propuesto is not None:
        rejilla += "; lado " + propuesto + " propuesto por importar (las celdas de la escena " \
                   "eran pequeñas para ruvek)"
    lineas.append("rejilla: " + rejilla)
    unidad = context.scene.unit_settings.scale_length
    k = programas.escala(campos) * unidad
    lineas.append("escala: 1 unidad de Blender = " + programas.cifra(k) + " del juego"
                  + (" (con la Unit Scale " + programas.cifra(unidad) + ")" if unidad != 1 else ""))
    r = revision["ruvek"]
    lineas.append("escrito: " + ruta_c + " (ruvek " +
                  ("-x " + str(r["lado"]) if r["ladoDado"] else "lado estimado " + str(r["lado"]))
                  + ") y " + base + ".ply" + (" y " + base + "_alturas.c" if enteros else "")
                  + (" (la tabla compacta)" if enteros == "compacta" else ""))
    lineas.append(revision["veredicto"])
    bien = revision["correcto"] and otra == 0 and distintas == 0
    estado = "Terreno RUVEK: " + os.path.basename(ruta_c) + ", " + _linea(campos, "rejilla") \
        + "; " + revision["veredicto"]
    # Every finding of the check, its notes too.
    for h in revision["hallazgos"]:
        lineas.append(h["gravedad"] + " [" + h["causa"] + "]: " + h["mensaje"])
    if not revision["correcto"]:
        lineas.append("siguiente: ruvek-terreno revisar " + base + ".ply da el detalle")
    if distintas:
        lineas.append("lo que choca y lo que se ve difieren en " + _texto_de_celdas(distintas)
                      + ", hasta " + programas.cifra(peor) + " en unidades del juego")
        estado += "; " + lineas[-1]
    if otra:
        lineas.append("el modelo parte " + _texto_de_celdas(otra) + " por la otra diagonal: lo "
                      "que se ve y lo que choca difieren ahí")
        estado += "; " + lineas[-1]
        lineas.append("siguiente: triangule el modelo con el modificador Triangulate, Fixed "
                      "Alternate, sobre la rejilla sin girar")
    if marcadas:
        lineas.append("marcadas: " + str(marcadas) + " caras, seleccionadas en Modo Edición y "
                      "en el grupo de vértices " + malla.GRUPO)
    for nuevo in nuevos:
        lineas.append("marcadas en " + nuevo + ": un objeto nuevo con la malla evaluada, pues "
                      "sus modificadores llevan las celdas mal fuera de las caras del original")
    # Everything else the import said: the source, its axes and units, a resampling and its
    # difference, a turn, fills, walls, the other diagonal, quads.
    for linea in campos.get("lineas", []):
        if linea["nombre"] not in _YA_DICHAS:
            lineas.append("importar: " + linea["nombre"] + ": " + linea["texto"])
    lineas += avisos
    return lineas, estado, bien


# The summary's lines the report gives in its own words, or that name the add-on's own files.
_YA_DICHAS = {"fuente", "rejilla", "escrito", "siguiente"}


def _linea(informe, nombre):
    return next((l["texto"] for l in informe.get("lineas", []) if l["nombre"] == nombre), "")


def exportar_teselas(context, carpeta_mundo, o):
    """The scene's terrain as a world of tiles in carpeta_mundo, with the operator's options o;
    returns the lines of the report and the status bar's line. Raises ErrorRuvek."""
    terreno = programas.buscar(programas.TERRENO, carpeta(context))
    ruvek = programas.buscar(programas.RUVEK, carpeta(context))
    objetos = malla.objetos_a_exportar(context, o.solo_seleccion)
    if not objetos:
        raise ErrorRuvek("no hay ninguna malla que exportar"
                         + (" seleccionada" if o.solo_seleccion else " visible en la escena"))
    with tempfile.TemporaryDirectory(prefix="ruvek-blender-") as temporal:
        fuente = os.path.join(temporal, o.nombre + ".obj")
        malla.escribir_obj(context, objetos, fuente)
        try:
            mundo, avisos, propuesto = programas.teselar(
                terreno, ruvek, fuente, carpeta_mundo, o.nombre, o.lado, o.celdas,
                o.celdas_por_tesela, o.clase == 'FIJA', o.fraccion, o.unidad,
                argumentos_de_importar(o), context.scene.unit_settings.scale_length)
        except programas.Rechazo as e:
            lugares = [p["lugar"] for p in e.problemas if p["lugar"] is not None]
            if lugares:
                malla.marcar_lugares(context, objetos, lugares)
            raise
    g = mundo["rejilla"]
    n = len(mundo["teselas"])
    lineas = ["rejilla: %d x %d celdas de lado %s" % (g["celdasX"], g["celdasZ"],
                                                      programas.cifra(g["lado"]))
              + ("; lado " + propuesto + " propuesto por teselar (las celdas de la escena eran "
                 "pequeñas para ruvek)" if propuesto is not None else "")]
    tablas = "tablas aABCD de ruvek" if mundo["clase"] == "flotante" else \
        "tablas compactas de fijo, fracción %d" % mundo["fraccion"]
    lineas.append("teselas: %d x %d de hasta %d x %d celdas, %s"
                  % (mundo["teselasX"], mundo["teselasZ"], mundo["celdasPorTesela"],
                     mundo["celdasPorTesela"], tablas))
    archivos = mundo["archivos"]
    escritas = carpeta_mundo + ": " + ("1 tesela" if n == 1 else str(n) + " teselas")
    lineas.append("escrito: " + escritas + " (malla .ply, fuente .c, archivo .bin), "
                  + archivos["cabecera"] + ", "
                  + archivos["indice"] + ", " + archivos["tablas"] + " y " + archivos["json"]
                  + "; la mayor tesela, " + str(mundo["mayorTesela"]) + " bytes")
    lineas.append("consumidores: " + ", ".join(
        ("teselas.h",) + programas.CONSUMIDORES_MUNDO[mundo["clase"]]))
    lineas += avisos
    return lineas, "Teselas RUVEK: " + escritas, not avisos


def _ejecutar(operador, context, hacer, ruta, rechazo):
    """An export run from Object Mode, hacer(context, ruta, operador) giving the report's lines,
    its state line and whether all went well; the report or the error in the panel and in
    Blender's own report, rechazo the words that head a refusal's problems."""
    salio = malla.en_modo_objeto(context)
    try:
        lineas, estado, bien = hacer(context, ruta, operador)
    except (ErrorRuvek, OSError) as e:
        texto = str(e) if isinstance(e, ErrorRuvek) else \
            "no se puede escribir " + ruta + ": " + (e.strerror or str(e))
        # A refusal's problems one to a line in the panel, each with its way forward.
        context.scene.ruvek_informe = "\n".join(
            [programas.TERRENO + " " + rechazo + ":"]
            + ["- " + p["texto"] for p in e.problemas]) \
            if isinstance(e, programas.Rechazo) else texto
        operador.report({'ERROR'}, texto)
        return {'CANCELLED'}
    finally:
        if salio:
            bpy.ops.object.mode_set(mode='EDIT')
    context.scene.ruvek_informe = "\n".join(lineas)
    operador.report({'INFO'} if bien else {'WARNING'}, estado)
    return {'FINISHED'}


class EXPORT_SCENE_OT_ruvek_terreno(bpy.types.Operator, ExportHelper):
    """Exporta el terreno como el array aABCD de ruvek y lo revisa"""
    bl_idname = "export_scene.ruvek_terreno"
    bl_label = "Exportar terreno RUVEK"
    bl_options = {'REGISTER', 'UNDO'}

    filename_ext = ".c"
    filter_glob: StringProperty(default="*.c", options={'HIDDEN'})

    lado: FloatProperty(
        name="Lado",
        description="Lado de celda de la rejilla del juego (la escala dada por el lado); 0: el "
                    "lado de la escena, o el que propone importar si es pequeño para ruvek",
        default=0.0, min=0.0, max=1e6)
    celdas: IntProperty(
        name="Celdas",
        description="Remuestrea a N x N celdas como mucho; 0: sin remuestrear",
        default=0, min=0, max=100000)
    rellenar: BoolProperty(
        name="Rellenar huecos",
        description="Los puntos de la rejilla que ninguna cara cubre toman la altura del borde "
                    "más cercano (--rellenar)",
        default=False)
    capa_superior: BoolProperty(
        name="Capa superior",
        description="Donde las caras se solapan (un pliegue, un voladizo) se toma la más alta, "
                    "sobre la que anda el juego (--capa-superior)",
        default=False)
    objeto: StringProperty(
        name="Objeto",
        description="Solo el objeto de este nombre de entre los exportados (--objeto); vacío: "
                    "todos",
        default="")
    deshacer_giro: BoolProperty(
        name="Deshacer el giro",
        description="Una rejilla girada en la escena se gira de vuelta a los ejes del juego en "
                    "lugar de remuestrearse donde está (--deshacer-giro)",
        default=False)
    enteros: BoolProperty(
        name="Alturas en enteros",
        description="Escribe también NOMBRE_alturas.c y .h: las alturas en enteros de punto fijo, "
                    "en el orden de aABCD, para una consola sin unidad de coma flotante",
        default=False)
    compacto: BoolProperty(
        name="Tabla compacta",
        description="Con Alturas en enteros, la tabla compacta de ruvek-terreno fijo --compacto: "
                    "una altura por punto de la rejilla, cerca de un byte por triángulo, para "
                    "altura_suelo_compacta.c",
        default=False)
    solo_seleccion: BoolProperty(
        name="Solo la selección",
        description="Solo las mallas seleccionadas (la activa si no hay ninguna); si no, todas "
                    "las visibles",
        default=True)

    def execute(self, context):
        ruta_c = os.path.abspath(bpy.path.ensure_ext(bpy.path.abspath(self.filepath), ".c"))
        return _ejecutar(self, context, exportar, ruta_c, "no importa la escena")


class EXPORT_SCENE_OT_ruvek_teselas(bpy.types.Operator):
    """Exporta el terreno como un mundo de teselas de ruvek-terreno teselar"""
    bl_idname = "export_scene.ruvek_teselas"
    bl_label = "Exportar teselas RUVEK"
    bl_options = {'REGISTER', 'UNDO'}

    directory: StringProperty(
        name="Carpeta del mundo",
        description="Carpeta nueva, vacía o de otro mundo de teselas, que se reemplaza entera",
        subtype='DIR_PATH')
    nombre: StringProperty(
        name="Nombre",
        description="Nombre del mundo: NOMBRE.h, .c, _tablas.c y .json, y prefijo de sus "
                    "nombres de C (minúsculas, cifras y _)",
        default="mundo")
    celdas_por_tesela: IntProperty(
        name="Celdas por tesela",
        description="Celdas por lado de cada tesela (la última de cada fila y columna, las que "
                    "queden)",
        default=158, min=1, max=158)
    clase: EnumProperty(
        name="Tablas",
        items=[('FLOTANTE', "Coma flotante", "El aABCD de ruvek en cada tesela"),
               ('FIJA', "Enteros", "La tabla compacta en enteros de punto fijo de ruvek-terreno "
                                   "fijo --compacto en cada tesela, para una consola sin unidad "
                                   "de coma flotante")],
        default='FLOTANTE')
    fraccion: IntProperty(
        name="Fracción",
        description="Con enteros: bits de fracción de cada valor (12: 4096 es 1.0)",
        default=12, min=0, max=14)
    unidad: FloatProperty(
        name="Unidad",
        description="Con enteros: unidades del juego por unidad de la malla",
        default=1.0, min=1e-6, max=1e6)
    lado: FloatProperty(
        name="Lado",
        description="Lado de celda de la rejilla del juego; 0: el de la escena, o el que "
                    "propone teselar si es pequeño para ruvek",
        default=0.0, min=0.0, max=1e6)
    celdas: IntProperty(
        name="Celdas",
        description="Remuestrea el mundo a N x N celdas como mucho; 0: sin remuestrear",
        default=0, min=0, max=100000)
    rellenar: BoolProperty(name="Rellenar huecos", description="--rellenar", default=False)
    capa_superior: BoolProperty(name="Capa superior", description="--capa-superior",
                                default=False)
    objeto: StringProperty(name="Objeto", description="--objeto; vacío: todos", default="")
    deshacer_giro: BoolProperty(name="Deshacer el giro", description="--deshacer-giro",
                                default=False)
    solo_seleccion: BoolProperty(
        name="Solo la selección",
        description="Solo las mallas seleccionadas (la activa si no hay ninguna); si no, todas "
                    "las visibles",
        default=True)

    def invoke(self, context, event):
        context.window_manager.fileselect_add(self)
        return {'RUNNING_MODAL'}

    def execute(self, context):
        if not self.directory:
            self.report({'ERROR'}, "no se ha dado la carpeta del mundo")
            return {'CANCELLED'}
        carpeta_mundo = os.path.abspath(bpy.path.abspath(self.directory)).rstrip(os.sep)
        return _ejecutar(self, context, exportar_teselas, carpeta_mundo, "no tesela la escena")


class VIEW3D_PT_ruvek_terreno(bpy.types.Panel):
    bl_label = "Terreno RUVEK"
    bl_space_type = 'VIEW_3D'
    bl_region_type = 'UI'
    bl_category = "RUVEK"

    def draw(self, context):
        self.layout.operator(EXPORT_SCENE_OT_ruvek_terreno.bl_idname, text="Exportar (.c)")
        self.layout.operator(EXPORT_SCENE_OT_ruvek_teselas.bl_idname, text="Exportar teselas")
        columna = self.layout.column(align=True)
        for linea in context.scene.ruvek_informe.splitlines():
            columna.label(text=linea)


def menu_exportar(self, context):
    self.layout.operator(EXPORT_SCENE_OT_ruvek_terreno.bl_idname, text="Terreno RUVEK (.c)")
    self.layout.operator(EXPORT_SCENE_OT_ruvek_teselas.bl_idname, text="Teselas RUVEK")


_clases = (PreferenciasRuvek, EXPORT_SCENE_OT_ruvek_terreno, EXPORT_SCENE_OT_ruvek_teselas,
           VIEW3D_PT_ruvek_terreno)


def register():
    for clase in _clases:
        bpy.utils.register_class(clase)
    bpy.types.Scene.ruvek_informe = StringProperty(
        name="Informe de RUVEK", description="Lo que dijo la última exportación", default="")
    bpy.types.TOPBAR_MT_file_export.append(menu_exportar)


def unregister():
    bpy.types.TOPBAR_MT_file_export.remove(menu_exportar)
    del bpy.types.Scene.ruvek_informe
    for clase in reversed(_clases):
        bpy.utils.unregister_class(clase)
