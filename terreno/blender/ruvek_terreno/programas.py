# The companion's programs run from Blender: found in the add-on's folder or on the PATH, run
# with argument lists (never a shell), and their summaries read for what the add-on reports.
import json
import os
import shutil
import subprocess
import tempfile

TERRENO = "ruvek-terreno"
RUVEK = "ruvek"


class ErrorRuvek(Exception):
    """A failure the artist reads as it is: one line, no traceback."""


def buscar(nombre, carpeta):
    """The program's path: in carpeta when one is given, else on the PATH."""
    if carpeta:
        ruta = os.path.join(carpeta, nombre)
        if os.path.isfile(ruta) and os.access(ruta, os.X_OK):
            return ruta
        raise ErrorRuvek(
            "no se encuentra " + nombre + " en la carpeta " + carpeta + " (Editar > "
            "Preferencias > Complementos > Terreno RUVEK: carpeta de los programas)")
    ruta = shutil.which(nombre)
    if ruta is None:
        raise ErrorRuvek(
            "no se encuentra " + nombre + " en el PATH: instale RUVEK, o dé la carpeta de "
            "ruvek y ruvek-terreno en Editar > Preferencias > Complementos > Terreno RUVEK")
    return ruta


# Longer than the companion's own limit on its reading child (240 s by the clock), so that its
# own message comes first; a program that still runs past it is ended.
SEGUNDOS = 300


def ejecutar(argumentos, carpeta=None, codificacion="utf-8"):
    segundos = SEGUNDOS
    try:
        r = subprocess.run(argumentos, cwd=carpeta, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=segundos)
    except subprocess.TimeoutExpired:
        raise ErrorRuvek(os.path.basename(argumentos[0]) + " " + " ".join(argumentos[1:2])
                         + " no acabó en " + str(segundos) + " s y se ha detenido")
    except OSError as e:
        raise ErrorRuvek("no se puede ejecutar " + argumentos[0] + ": " + e.strerror)
    return (r.returncode, r.stdout.decode(codificacion, "replace"),
            r.stderr.decode(codificacion, "replace"))


def lineas_con_texto(texto):
    return [l.strip() for l in texto.splitlines() if l.strip()]


def cifra(v):
    return "%.9g" % v


# The operator's fields for importar's ways forward, by option.
CAMPOS = {
    "--rellenar": "Rellenar huecos",
    "--capa-superior": "Capa superior",
    "--objeto": "Objeto",
    "--lado": "Lado",
    "--celdas": "Celdas",
    "--deshacer-giro": "Deshacer el giro",
    "--celdas-por-tesela": "Celdas por tesela",
    "--fraccion": "Fracción",
    "--unidad": "Unidad",
}

# The consumers a game builds with a world of tiles, by the world's kind (teselar's "clase"),
# from the install's share/ruvek/consumidor.
CONSUMIDORES_MUNDO = {
    "flotante": ("teselas.c", "teselas_flotante.c", "altura_suelo.c"),
    "compacta": ("teselas.c", "teselas_fija.c", "altura_suelo_compacta.c"),
}


class Rechazo(ErrorRuvek):
    """importar's refusal: its problems, each with its way forward as the operator's field and
    the place it names (in the scene, or None)."""

    def __init__(self, problemas):
        self.problemas = problemas
        super().__init__(TERRENO + ": " + "; además, ".join(p["texto"] for p in problemas))


def _camino(opcion):
    """An option of importar as the operator's field: "Rellenar huecos", "Lado = 2", "Objeto:
    Grid o Cube"; None for one the add-on gives itself."""
    campo = CAMPOS.get(opcion["opcion"])
    if campo is None:
        return None
    if opcion["valor"] is not None:
        return campo + " = " + opcion["valor"]
    if opcion["valores"]:
        return campo + ": " + " o ".join(opcion["valores"])
    return campo


def _problema(p, fuente, unidad):
    """A problem of importar for the artist: the scene for the temporary file, its way forward
    as the operator's fields, its place in Blender's axes (the tool's X is Blender's X, its Z
    Blender's -Y, times the Unit Scale)."""
    texto = p["mensaje"].replace(fuente, "la escena")
    caminos = [c for c in (_camino(o) for o in p["opciones"]) if c]
    lugar = None
    if p.get("lugar"):
        lugar = (p["lugar"]["x"] / unidad, -p["lugar"]["z"] / unidad)
        texto += "; en Blender, X = " + cifra(lugar[0]) + ", Y = " + cifra(lugar[1])
    if caminos:
        texto += " (en Exportar: " + ", o ".join(caminos) + ")"
    return {"texto": texto, "lugar": lugar, "opciones": p["opciones"]}


def _json_de(salida, que):
    try:
        return json.loads(salida)
    except ValueError:
        raise ErrorRuvek(TERRENO + " " + que + " no ha dado su informe en JSON")


# importar's own warnings about a name for ruvek do not concern the add-on, which runs ruvek
# on names of its own.
def _aviso_que_cuenta(aviso):
    return "minúsculas" not in aviso["mensaje"] and "toma el nombre" not in aviso["mensaje"]


def _con_lado(base, que, fuente, lado, unidad):
    """Runs base (importar or teselar with --json) with lado as --lado; with lado 0, once more
    with the side it proposes when the scene's cells are too small. Returns its summary (the
    JSON), its warnings as lines and the side it proposed (or None). Raises Rechazo. The
    temporary file the scene went through is never named: its messages say "la escena"."""
    estado, texto, error = ejecutar(base + (["--lado", cifra(lado)] if lado > 0 else []))
    propuesto = None
    informe = _json_de(texto, que) if texto.strip() else None
    # A side proposed for one reason may fail another (an integer world's grid of 2^-F, then
    # ruvek's centroids): each side proposed is tried once, a few at most.
    probados = []
    while (estado != 0 and lado <= 0 and informe and informe.get("estado") == "rechazado"
           and len(probados) < 3):
        lados = [o["valor"] for p in informe["problemas"] for o in p["opciones"]
                 if o["opcion"] == "--lado" and o["valor"] is not None
                 and o["valor"] not in probados]
        if not lados:
            break
        propuesto = lados[0]
        probados.append(propuesto)
        estado, texto, error = ejecutar(base + ["--lado", propuesto])
        informe = _json_de(texto, que) if texto.strip() else None
    if estado != 0:
        if informe and informe.get("problemas"):
            raise Rechazo([_problema(p, fuente, unidad) for p in informe["problemas"]])
        lineas = lineas_con_texto(error.replace(fuente, "la escena"))
        raise ErrorRuvek(lineas[0] if lineas else
                         TERRENO + " " + que + " terminó con el estado " + str(estado))
    if informe is None:
        raise ErrorRuvek(TERRENO + " " + que + " no ha dado su informe en JSON")
    avisos = ["aviso: " + a["mensaje"].replace(fuente, "la escena")
              for a in informe.get("avisos", []) if _aviso_que_cuenta(a)]
    return informe, avisos, propuesto


def importar(terreno, fuente, salida, lado, celdas, otros=(), unidad=1.0):
    """importar --json with the options otros, as _con_lado runs it."""
    base = [terreno, "importar", fuente, "-o", salida, "--arriba", "+z", "--json"] + list(otros)
    if celdas > 0:
        base += ["--celdas", str(celdas)]
    return _con_lado(base, "importar", fuente, lado, unidad)


def teselar(terreno, ruvek, fuente, carpeta, nombre, lado, celdas, por_tesela, fija, fraccion,
            unidad_fija, otros=(), unidad=1.0):
    """teselar --json: the scene's terrain cut into tiles of por_tesela cells a side in the
    world folder carpeta, float tables or, with fija, integer ones (with fraccion and
    unidad_fija); run as _con_lado runs it. ruvek is the program teselar runs on every tile."""
    base = [terreno, "teselar", fuente, "-o", carpeta, "--nombre", nombre, "--ruvek", ruvek,
            "--arriba", "+z", "--json", "--celdas-por-tesela", str(por_tesela)] + list(otros)
    if celdas > 0:
        base += ["--celdas", str(celdas)]
    if fija:
        base += ["--fijo", "--fraccion", str(fraccion), "--unidad", cifra(unidad_fija)]
    return _con_lado(base, "teselar", fuente, lado, unidad)


def lado_para_ruvek(informe):
    """The -x of the summary's next command, or None when ruvek's estimate is right."""
    x = (informe.get("siguiente") or {}).get("x")
    return None if x is None else str(x)


def escala(informe):
    return float((informe.get("rejilla") or {}).get("escala") or 1.0)


def ruvek(programa, malla, c, lado):
    """ruvek on malla, writing c. It lowers its arguments' case, so it runs in a folder of its
    own on lower-case names, and the file is moved to c."""
    with tempfile.TemporaryDirectory(prefix="ruvek-") as carpeta:
        shutil.copyfile(malla, os.path.join(carpeta, "terreno.ply"))
        argumentos = [programa, "-iterreno.ply", "-oterreno.c"]
        if lado is not None:
            argumentos.append("-x" + lado)
        estado, salida, _ = ejecutar(argumentos, carpeta, "cp437")
        escrito = os.path.join(carpeta, "terreno.c")
        if estado != 0 or not os.path.isfile(escrito):
            # Its last status line says why; progress lines end in a carriage return.
            lineas = lineas_con_texto(salida.replace("\r", "\n"))
            motivo = lineas[-1].lstrip("\u25a0\a ") if lineas else ""
            raise ErrorRuvek("ruvek no ha escrito " + c + ": "
                             + (motivo or "terminó con el estado " + str(estado)))
        shutil.move(escrito, c)


def revisar(terreno, malla, lado):
    argumentos = [terreno, "revisar", "--json", malla]
    if lado is not None:
        argumentos += ["-x", lado]
    estado, salida, error = ejecutar(argumentos)
    if estado not in (0, 1):
        lineas = lineas_con_texto(error)
        raise ErrorRuvek(lineas[0] if lineas else
                         TERRENO + " revisar terminó con el estado " + str(estado))
    try:
        return json.loads(salida)
    except ValueError:
        raise ErrorRuvek(TERRENO + " revisar no ha dado su informe en JSON")


def fijo(terreno, malla, c, lado, compacto=False):
    """The heights in fixed-point integers beside the game's file: c and its header; with
    compacto the compact table, a height per lattice point, which takes no -x."""
    if compacto:
        argumentos = [terreno, "fijo", malla, "-o", c, "--compacto"]
    else:
        argumentos = [terreno, "fijo", malla, "-o", c] + (["-x", lado] if lado is not None else [])
    estado, _, error = ejecutar(argumentos)
    if estado != 0:
        lineas = lineas_con_texto(error)
        raise ErrorRuvek(lineas[0] if lineas else
                         TERRENO + " fijo terminó con el estado " + str(estado))
