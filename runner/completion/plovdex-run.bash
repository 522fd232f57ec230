# bash completion for plovdex-run: its options, the node ids of the graph on the line (wherever
# it stands) after --list, --print and --output, and NODE.PORT with the output ports of the
# node's kind, the languages it has catalogues for after --lang, and file names (also the FILE
# of --output NODE.PORT=FILE); an option's value also after "--opt=" and after an abbreviation
# of the option.
# Kept in step with the runner's option table (a test checks that every option is here).

# The node ids of a graph file: the "id" of each node, read without a JSON parser.
_plovdex_run_node_ids() {
    [[ -r $1 ]] || return
    sed -n 's/.*"id"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' -- "$1" 2>/dev/null
}

# The kind of the node `2` in the graph file `1`, read as the ids are.
_plovdex_run_node_kind() {
    [[ -r $1 ]] || return
    local line
    while IFS= read -r line; do
        if [[ $line =~ \"id\"[[:space:]]*:[[:space:]]*\"([^\"]*)\" && ${BASH_REMATCH[1]} == "$2" &&
            $line =~ \"kind\"[[:space:]]*:[[:space:]]*\"([^\"]*)\" ]]; then
            echo "${BASH_REMATCH[1]}"
            return
        fi
    done <"$1"
}

# "node.Port" for each output port of the node's kind, as the runner `1` lists that kind.
_plovdex_run_output_ports() {
    local kind
    kind=$(_plovdex_run_node_kind "$2" "$3")
    [[ -n $kind ]] || return
    "$1" --kinds --lang en -- "$kind" 2>/dev/null |
        sed -n "s/^    out \([^ ]*\) .*/$3.\1/p"
}

# The option a word names: itself, or the one option it abbreviates.
_plovdex_run_option() {
    local word=$1 option found=""
    shift
    for option in "$@"; do
        [[ $option == "$word" ]] && { echo "$word"; return; }
        # "--lang" and "--language" are one option.
        if [[ $option == "$word"* && !($option == --language && $found == --lang) ]]; then
            [[ -n $found ]] && { echo "$word"; return; }
            found=$option
        fi
    done
    echo "${found:-$word}"
}

# English, and each language with a catalogue of the runner beside its program.
_plovdex_run_languages() {
    local program dir
    program=$(type -P "${1:-plovdex-run}") || program=$1
    dir=$(dirname -- "$program")/../share/locale
    echo en
    local catalogue
    for catalogue in "$dir"/*/LC_MESSAGES/plovdex-run.mo; do
        [[ -e $catalogue ]] || continue
        catalogue=${catalogue%/LC_MESSAGES/plovdex-run.mo}
        echo "${catalogue##*/}"
    done
}

_plovdex_run() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local options="--help --kinds --version --list --print --html --html-rows --dot --rejects
        --json --json-rows --save --load --checking-level --lang --language --plugin --threads
        --strict --timings --check --set --output --format --quiet --watch --reuse"
    local with_value="--list --print --html --html-rows --dot --rejects --json-rows --save --load
        --reuse --checking-level --lang --language --plugin --threads --set --output --format -D"
    local -a long_options
    read -r -a long_options <<<"${options//$'\n'/ }"
    COMPREPLY=()

    # "--opt=value" completes its value as "--opt value" would, whether bash split the word at
    # "=" (it does by default: "--opt" "=" "value") or not.
    if [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    elif [[ $cur == = ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        cur=""
    elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    [[ $prev == --?* ]] && prev=$(_plovdex_run_option "$prev" "${long_options[@]}")

    # The FILE of "--output NODE.PORT=FILE", which bash splits at both "=".
    if ((COMP_CWORD >= 3)) && [[ ${COMP_WORDS[COMP_CWORD - 1]} == = && $prev == ?*.?* ]]; then
        local option=${COMP_WORDS[COMP_CWORD - 3]}
        [[ $option == = ]] && ((COMP_CWORD >= 4)) && option=${COMP_WORDS[COMP_CWORD - 4]}
        if [[ $(_plovdex_run_option "$option" "${long_options[@]}") == --output ]]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
        fi
    fi

    # The graph: the first word that is neither an option nor an option's value.
    local graph="" i word after_dashes=""
    with_value=" ${with_value//$'\n'/ } "
    for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do
        ((i == COMP_CWORD)) && continue
        word=${COMP_WORDS[i]}
        if [[ -z $after_dashes && $word == -- ]]; then
            after_dashes=1
        elif [[ $word == = ]]; then
            ((i++))  # the rest of a value that bash split at "=": FILE of NODE.PORT=FILE
        elif [[ -z $after_dashes && $word == -?* ]]; then
            [[ $word == --?* ]] && word=$(_plovdex_run_option "$word" "${long_options[@]}")
            if [[ $word != *=* && $with_value == *" $word "* ]]; then
                ((i++))
                [[ ${COMP_WORDS[i]} == = ]] && ((i++))
            fi
        elif [[ -z $graph ]]; then
            graph=$word
        fi
    done

    case $prev in
        --list | --print | --output)
            local ids
            if [[ $cur == ?*.* ]]; then
                ids=$(_plovdex_run_output_ports "${COMP_WORDS[0]}" "$graph" "${cur%%.*}")
            else
                ids=$(_plovdex_run_node_ids "$graph")
            fi
            mapfile -t COMPREPLY < <(compgen -W "$ids" -- "$cur")
            return
            ;;
        --format)
            mapfile -t COMPREPLY < <(compgen -W "csv tsv json" -- "$cur")
            return
            ;;
        --set | -D)
            return
            ;;
        --lang | --language)
            mapfile -t COMPREPLY < <(compgen -W "$(_plovdex_run_languages "${COMP_WORDS[0]}")" -- "$cur")
            return
            ;;
        --checking-level)
            mapfile -t COMPREPLY < <(compgen -W "0 1" -- "$cur")
            return
            ;;
        --html-rows | --json-rows | --threads)
            return
            ;;
        --html | --dot | --rejects | --save | --load | --reuse | --plugin)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return
            ;;
    esac

    if [[ -z $after_dashes && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    # The graph file: JSON files and folders.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -X '!*.json' -- "$cur"; compgen -d -- "$cur")
}

complete -F _plovdex_run plovdex-run
