# The companion's programs run from Blender: found in the add-on's folder or on the PATH, run
# with argument lists (never a shell), and their summaries read for what the add-on reports.
import json
import os
import re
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


def ejecutar(argumentos, carpeta=None, codificacion="utf-8", segundos=SEGUNDOS):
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


# What importar proposes when the cells are too small for ruvek's integer centroids.
_LADO_PROPUESTO = re.compile(r"--lado ([0-9.]+) \(--escala [^)]*\) funciona")


def lado_propuesto(error):
    m = _LADO_PROPUESTO.search(error)
    return m.group(1) if m else None


def cifra(v):
    return "%.9g" % v


# importar's own warnings about a name for ruvek do not concern the add-on, which runs ruvek
# on names of its own.
def _aviso_que_cuenta(linea):
    return "aviso:" in linea and "minúsculas" not in linea and "toma el nombre" not in linea


def importar(terreno, fuente, salida, lado, celdas, otros=()):
    """Runs importar with the options otros; with lado 0, once more with the side it proposes
    when the scene's cells are too small. Returns the summary by its lines' names, its
    warnings and the side it proposed (or None). The temporary file the scene went through is
    never named: its messages say "la escena"."""
    base = [terreno, "importar", fuente, "-o", salida, "--arriba", "+z"] + list(otros)
    if celdas > 0:
        base += ["--celdas", str(celdas)]
    estado, texto, error = ejecutar(base + (["--lado", cifra(lado)] if lado > 0 else []))
    propuesto = None
    if estado != 0 and lado <= 0:
        propuesto = lado_propuesto(error)
        if propuesto is not None:
            estado, texto, error = ejecutar(base + ["--lado", propuesto])
    error = error.replace(fuente, "la escena")
    if estado != 0:
        lineas = lineas_con_texto(error)
        raise ErrorRuvek(lineas[0] if lineas else
                         TERRENO + " importar terminó con el estado " + str(estado))
    avisos = [l for l in lineas_con_texto(error) if _aviso_que_cuenta(l)]
    return resumen(texto), avisos, propuesto


def resumen(texto):
    """The summary's lines by their names ("rejilla", "siguiente"...), each its first."""
    campos = {}
    for linea in texto.splitlines():
        nombre, dos, resto = linea.partition(": ")
        if dos and nombre not in campos:
            campos[nombre] = resto
    return campos


def lado_para_ruvek(campos):
    """The -x of the summary's next command, or None when ruvek's estimate is right."""
    m = re.search(r" -x(\d+)", campos.get("siguiente", ""))
    return m.group(1) if m else None


def escala(campos):
    m = re.search(r"\(escala ([^)]+)\)", campos.get("rejilla", ""))
    return float(m.group(1)) if m else 1.0


def celdas_otra_diagonal(campos):
    for nombre, valor in campos.items():
        if "partidas por la otra diagonal" in nombre:
            return int(valor.split()[0])
    return 0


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


def fijo(terreno, malla, c, lado):
    """The heights in fixed-point integers beside the game's file: c and its header."""
    argumentos = [terreno, "fijo", malla, "-o", c] + (["-x", lado] if lado is not None else [])
    estado, _, error = ejecutar(argumentos)
    if estado != 0:
        lineas = lineas_con_texto(error)
        raise ErrorRuvek(lineas[0] if lineas else
                         TERRENO + " fijo terminó con el estado " + str(estado))
