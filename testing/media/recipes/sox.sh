# sox's sound files named ".snd": the Sun/NeXT format sox gives that suffix, and AIFF and WAV under
# it, and an AIFF by its own suffix (name | kind | arguments, see make-fixtures).
recipes+=(
  "sox-sun.snd|sox|-n -r 48000 -c 2 -b 16 -e signed-integer"
  "sox-aiff.snd|sox|-n -r 48000 -c 2 -b 16 -e signed-integer -t aiff"
  "sox-wav.snd|sox|-n -r 44100 -c 1 -b 16 -e signed-integer -t wav"
  "sox-tone.aiff|sox|-n -r 44100 -c 2 -b 16 -e signed-integer"
)
